#pragma once
// The download phase's first step when the game description carries the publisher's key:
// the release's SHA256SUMS must be signed by that key for the chosen tag, no earlier than
// the release already installed (unless the player asked for that tag), and then it alone
// says what each archive must hash to.

#include "prepare/download.h"
#include "prepare/release_index.h"

#include <cstdint>
#include <string>

namespace vrek::prepare {

class RunContext;

// A signing time must be a real UTC time (YYYY-MM-DDTHH:MM:SSZ, each field in range) and no
// later than a day past nowSeconds (seconds since 1970, UTC): a time far ahead recorded as
// the floor would refuse every later release. detail, when given, names the time.
bool checkSigningTime(const std::string& text, std::int64_t nowSeconds, std::string* detail);

// Fetches SHA256SUMS and SHA256SUMS.minisig into F/cache/downloads, verifies them with
// request.minisign_public_key and replaces both assets' sha256 by the signed list's (an
// index digest that disagrees fails). signedAt receives the signing time.
bool checkSignedChecksums(RunContext& ctx, const IndexChoice& sources, ReleaseAsset& bundle, ReleaseAsset& compiler,
                          std::string& signedAt, Failure& failure);

}  // namespace vrek::prepare
