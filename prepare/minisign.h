#pragma once
// Publisher signatures in minisign's format: the public key a game description carries,
// the ".minisig" files beside signed release files, and their check with Ed25519 through
// libsodium. A signature proves who made a file, not only that it arrived whole; its
// trusted comment names the release tag and the signing time, so that an old release
// cannot be passed off as the current one.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vrek::prepare {

// minisign caps a trusted comment at 1 KiB, so a real ".minisig" is far smaller than this.
inline constexpr std::uint64_t kLargestMinisignFile = 64 * 1024;

using MinisignKeyId = std::array<unsigned char, 8>;

struct MinisignKey {
    MinisignKeyId key_id{};
    std::array<unsigned char, 32> public_key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 of the file
    MinisignKeyId key_id{};
    std::array<unsigned char, 64> signature{};
    std::string trusted_comment;  // without its "trusted comment: " prefix
    std::array<unsigned char, 64> global_signature{};
};

// The BLAKE2b-512 of a file, which a prehashed signature covers.
using MinisignPrehash = std::array<unsigned char, 64>;

// Takes a file block by block, so that a caller hashing it for another digest as well reads
// it only once.
class MinisignPrehasher {
public:
    MinisignPrehasher();
    ~MinisignPrehasher();
    MinisignPrehasher(const MinisignPrehasher&) = delete;
    MinisignPrehasher& operator=(const MinisignPrehasher&) = delete;

    void update(const void* data, std::size_t size);
    // The object is spent afterwards.
    MinisignPrehash finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a release's trusted comment says: "tag:<tag> signed:<YYYY-MM-DDTHH:MM:SSZ>".
struct SignedRelease {
    std::string tag;
    std::string signed_at;  // compares in time order as text
};

// The key's base64 line, optionally below its "untrusted comment:" line.
bool parseMinisignKey(const std::string& text, MinisignKey& key, std::string& detail);

// The four lines of a ".minisig" file. Checks the form only, not the signature.
bool parseMinisignSignature(const std::string& text, MinisignSignature& signature, std::string& detail);

// The key id as minisign prints it: upper-case hex digits without leading zeros.
std::string minisignKeyIdText(const MinisignKeyId& keyId);

// The key id, the signature over the message and the global signature over the signature
// and the trusted comment, in that order. Details are short lower-case phrases.
bool verifyMinisign(const MinisignKey& key, const MinisignSignature& signature, const std::string& message,
                    std::string& detail);

// The same over a file's content; a prehashed signature streams the file. A stop flag, when
// given, is looked at before every block: once set, the check fails ("stopped"). With the
// file's prehash already at hand, a prehashed signature does not read the file again.
bool verifyMinisignFile(const MinisignKey& key, const MinisignSignature& signature, const std::string& path,
                        std::string& detail, const std::atomic<bool>* stop = nullptr,
                        const MinisignPrehash* prehash = nullptr);

bool parseReleaseComment(const std::string& trustedComment, SignedRelease& release, std::string& detail);

// YYYY-MM-DDTHH:MM:SSZ, the form whose texts compare in time order.
bool isSigningTime(const std::string& text);

// A ".minisig" file's text; false when it cannot be read or is far larger than any real
// one (a hostile server must not fill memory).
bool readMinisignFile(const std::string& path, std::string& text);

// A release file's signature: parsed, checked against the message (or the file at path)
// with `key`, then its trusted comment read as a release's. Details begin with `label`,
// the signed file as the log names it.
bool verifySignedText(const MinisignKey& key, const std::string& message, const std::string& signatureText,
                      const std::string& label, SignedRelease& release, std::string& detail);
bool verifySignedFile(const MinisignKey& key, const std::string& path, const std::string& signatureText,
                      const std::string& label, SignedRelease& release, std::string& detail,
                      const std::atomic<bool>* stop = nullptr, const MinisignPrehash* prehash = nullptr);

}  // namespace vrek::prepare
