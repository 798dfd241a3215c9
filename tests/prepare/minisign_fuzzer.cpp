// The minisign readers under arbitrary input: the text as a public key, as a signature
// file (checked against a fixed key and the text itself when it parses) and as a trusted
// comment. Nothing may crash, and a refusal always says why.
#include "prepare/minisign.h"

#include <cstdint>
#include <string>

namespace {

using namespace vrek::prepare;

// The seed corpus's key; no signature the fuzzer makes can match it.
const char* const kKey = "RWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59";

void mustExplain(bool ok, const std::string& detail)
{
    if (!ok && detail.empty())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string detail;
    MinisignKey key;
    mustExplain(parseMinisignKey(text, key, detail), detail);

    MinisignKey fixed;
    if (!parseMinisignKey(kKey, fixed, detail))
        __builtin_trap();
    MinisignSignature signature;
    detail.clear();
    if (parseMinisignSignature(text, signature, detail)) {
        detail.clear();
        // Only a signature by the fixed key could pass, and none is in reach.
        if (verifyMinisign(fixed, signature, text, detail))
            __builtin_trap();
        mustExplain(false, detail);
    } else {
        mustExplain(false, detail);
    }
    SignedRelease release;
    detail.clear();
    mustExplain(parseReleaseComment(text, release, detail), detail);
    return 0;
}
