/*
 * Parses minisign public keys and signatures and checks them with libsodium, over text in memory
 * or a file on disk. A check runs in a fixed order: key id, then the signature over the message or
 * its BLAKE2b-512 digest, then the global signature over signature and trusted comment. The
 * signed-release functions at the end wrap this between parsing the signature and reading tag and
 * time from its comment, so the comment is used after it has been verified. Failures return false
 * with a short phrase in `detail`.
 */
#include "prepare/minisign.h"

#include "prepare/path_text.h"
#include "prepare/platform_files.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace vrek::prepare {

namespace {

constexpr const char* kUntrusted = "untrusted comment: ";
constexpr const char* kTrusted = "trusted comment: ";
// A legacy (not prehashed) signature needs the whole file in memory.
constexpr std::uintmax_t kLargestLegacyMessage = 256u * 1024 * 1024;
constexpr std::size_t kReadBlock = 1 << 20;

bool sodiumReady()
{
    // The static runs sodium_init once per process, even with several threads calling. It returns
    // 1 when the library was already initialised, so any value from 0 up counts as success.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool startsWith(const std::string& text, const char* prefix)
{
    // compare clamps the length to what the text holds, so a text shorter than the prefix is
    // unequal instead of out of range.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Splits at "\n" and drops one "\r" before it, then removes empty lines at the end but keeps those
// in between. "a\r\nb\n" gives "a", "b" and a last empty line that is removed, so a final newline
// does not change the line counts the parsers test.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        found.push_back(std::move(line));
        // For a last line without a newline, end is text.size(), so begin passes it and the loop
        // ends.
        begin = end + 1;
    }
    while (!found.empty() && found.back().empty())
        found.pop_back();
    return found;
}

// Exactly `size` bytes from standard base64 with its padding; blanks around it are skipped.
bool decodeBase64(const std::string& text, unsigned char* out, std::size_t size)
{
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), " \t", &length, &end, sodium_base64_VARIANT_ORIGINAL) !=
        0)
        return false;
    // Given an end pointer, the decoder stops at the first foreign character and still reports
    // success. Comparing `end` rejects trailing junk, and comparing `length` rejects input that
    // decodes to too few bytes.
    return length == size && end == text.data() + text.size();
}

bool fileSize(const std::string& path, std::uintmax_t& size)
{
    std::error_code error;
    size = std::filesystem::file_size(pathFromUtf8(path), error);
    return !error;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

enum class Reading { Done, Failed, Stopped };

// Hands the file to `take` block by block, looking at the stop flag before each.
template <typename Take>
Reading readBlocks(const std::string& path, const std::atomic<bool>* stop, Take take)
{
    std::unique_ptr<std::FILE, FileCloser> file(openFile(path, "rb"));
    if (!file)
        return Reading::Failed;
    // A block shorter than the buffer means end of file or a read error, which ferror tells apart
    // afterwards. `take` may already have seen part of the file by then, so callers must drop what
    // they gathered unless the result is Done. A file whose size is an exact multiple of the block
    // ends with a call of size 0.
    std::vector<unsigned char> block(kReadBlock);
    for (;;) {
        if (stop && stop->load())
            return Reading::Stopped;
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        take(block.data(), got);
        if (got < block.size())
            break;
    }
    return std::ferror(file.get()) ? Reading::Failed : Reading::Done;
}

// True means failure, the reverse of the other helpers here; `detail` is written in that case
// alone.
bool readingFailed(Reading reading, const std::string& path, std::string& detail)
{
    if (reading == Reading::Done)
        return false;
    detail = reading == Reading::Stopped ? "stopped" : "cannot read " + path;
    return true;
}

// The signature line over `message`, then the global signature; the key id was checked.
bool verifySignatures(const MinisignKey& key, const MinisignSignature& signature, const unsigned char* message,
                      std::size_t size, std::string& detail)
{
    if (crypto_sign_verify_detached(signature.signature.data(), message, size, key.public_key.data()) != 0) {
        detail = "signature does not match the file";
        return false;
    }
    // The global signature covers the 64 signature bytes followed by the trusted comment without
    // its prefix. This ties the comment to this one signature, so a comment taken from another
    // signature fails here.
    std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                    key.public_key.data()) != 0) {
        detail = "trusted comment signature does not match";
        return false;
    }
    return true;
}

bool checkKeyId(const MinisignKey& key, const MinisignSignature& signature, std::string& detail)
{
    // Both verify functions come through here before they hash or check anything, so libsodium is
    // initialised by then.
    if (!sodiumReady()) {
        detail = "libsodium did not start";
        return false;
    }
    if (signature.key_id != key.key_id) {
        detail = "signed with key " + minisignKeyIdText(signature.key_id) + ", not " + minisignKeyIdText(key.key_id);
        return false;
    }
    return true;
}

// The caller must make sure that from + count lies within the text; isUtcTime does so by testing
// the size first.
bool isDigits(const std::string& text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// YYYY-MM-DDTHH:MM:SSZ exactly, so that texts compare in time order.
bool isUtcTime(const std::string& text)
{
    return text.size() == 20 && isDigits(text, 0, 4) && text[4] == '-' && isDigits(text, 5, 2) && text[7] == '-' &&
           isDigits(text, 8, 2) && text[10] == 'T' && isDigits(text, 11, 2) && text[13] == ':' &&
           isDigits(text, 14, 2) && text[16] == ':' && isDigits(text, 17, 2) && text[19] == 'Z';
}

}  // namespace

bool parseMinisignKey(const std::string& text, MinisignKey& key, std::string& detail)
{
    std::vector<std::string> found = lines(text);
    if (found.size() == 2 && startsWith(found[0], kUntrusted))
        found.erase(found.begin());
    // 42 bytes: 2 of algorithm, 8 of key id, 32 of public key, hence the offsets 2 and 10 below.
    unsigned char raw[42];
    if (found.size() != 1 || !decodeBase64(found[0], raw, sizeof raw)) {
        detail = "not the base64 of a minisign public key";
        return false;
    }
    if (raw[0] != 'E' || raw[1] != 'd') {
        detail = "not an Ed25519 minisign public key";
        return false;
    }
    std::memcpy(key.key_id.data(), raw + 2, key.key_id.size());
    std::memcpy(key.public_key.data(), raw + 10, key.public_key.size());
    return true;
}

bool parseMinisignSignature(const std::string& text, MinisignSignature& signature, std::string& detail)
{
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature. The untrusted comment is covered by no signature, so its content is ignored.
    const std::vector<std::string> found = lines(text);
    if (found.size() != 4 || !startsWith(found[0], kUntrusted) || !startsWith(found[2], kTrusted)) {
        detail = "not a minisign signature";
        return false;
    }
    // 74 bytes: 2 of algorithm, 8 of key id, 64 of signature. The global signature is decoded
    // straight into the result, so `signature` may be partly filled when this function returns
    // false.
    unsigned char raw[74];
    if (!decodeBase64(found[1], raw, sizeof raw) ||
        !decodeBase64(found[3], signature.global_signature.data(), signature.global_signature.size())) {
        detail = "minisign signature is not base64 of the right length";
        return false;
    }
    if (raw[0] != 'E' || (raw[1] != 'd' && raw[1] != 'D')) {
        detail = "unknown minisign signature algorithm";
        return false;
    }
    signature.prehashed = raw[1] == 'D';
    std::memcpy(signature.key_id.data(), raw + 2, signature.key_id.size());
    std::memcpy(signature.signature.data(), raw + 10, signature.signature.size());
    signature.trusted_comment = found[2].substr(std::strlen(kTrusted));
    return true;
}

std::string minisignKeyIdText(const MinisignKeyId& keyId)
{
    // minisign reads the id as a little-endian number and prints it without leading zeros.
    unsigned long long number = 0;
    // Walks from the last byte to the first, so the first byte ends up lowest: 01 02 followed by
    // six zero bytes becomes 0x0201 and prints as "201". Eight bytes give at most 16 digits, which
    // with the terminator fill `digits`.
    for (auto byte = keyId.rbegin(); byte != keyId.rend(); ++byte)
        number = (number << 8) | *byte;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llX", number);
    return digits;
}

bool verifyMinisign(const MinisignKey& key, const MinisignSignature& signature, const std::string& message,
                    std::string& detail)
{
    if (!checkKeyId(key, signature, detail))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    if (!signature.prehashed)
        return verifySignatures(key, signature, bytes, message.size(), detail);
    // The longest output, 64 bytes without a key, is the BLAKE2b-512 that a prehashed signature
    // covers.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, message.size(), nullptr, 0);
    return verifySignatures(key, signature, digest, sizeof digest, detail);
}

struct MinisignPrehasher::State {
    crypto_generichash_state hash;
};

MinisignPrehasher::MinisignPrehasher() : state_(std::make_unique<State>())
{
    // The length given here is part of the hash and has to equal the digest size passed in
    // finish().
    crypto_generichash_init(&state_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

// Defined here because the unique_ptr needs the complete State to delete it.
MinisignPrehasher::~MinisignPrehasher() = default;

void MinisignPrehasher::update(const void* data, std::size_t size)
{
    crypto_generichash_update(&state_->hash, static_cast<const unsigned char*>(data), size);
}

MinisignPrehash MinisignPrehasher::finish()
{
    MinisignPrehash digest{};
    crypto_generichash_final(&state_->hash, digest.data(), digest.size());
    return digest;
}

bool verifyMinisignFile(const MinisignKey& key, const MinisignSignature& signature, const std::string& path,
                        std::string& detail, const std::atomic<bool>* stop, const MinisignPrehash* prehash)
{
    if (!checkKeyId(key, signature, detail))
        return false;
    if (signature.prehashed) {
        MinisignPrehash digest{};
        // With a digest supplied, neither the file nor the stop flag is looked at; the caller
        // answers for the digest belonging to this file.
        if (prehash) {
            digest = *prehash;
        } else {
            MinisignPrehasher hasher;
            const Reading read =
                readBlocks(path, stop, [&](const unsigned char* data, std::size_t size) { hasher.update(data, size); });
            if (readingFailed(read, path, detail))
                return false;
            digest = hasher.finish();
        }
        return verifySignatures(key, signature, digest.data(), digest.size(), detail);
    }
    std::uintmax_t size = 0;
    // The size is tested before the reserve, so an oversized file is refused without allocating
    // for it.
    if (!fileSize(path, size) || size > kLargestLegacyMessage) {
        detail = "cannot read " + path;
        return false;
    }
    std::string message;
    message.reserve(static_cast<std::size_t>(size));
    // Never more than the ceiling, even from a file that grows while it is read.
    const Reading read = readBlocks(path, stop, [&](const unsigned char* data, std::size_t got) {
        // Once the ceiling would be passed, the message is set to one byte more than allowed.
        // Later blocks, even empty ones, then land in the else branch too, so the excess is still
        // visible to the test after the loop.
        if (message.size() + got <= kLargestLegacyMessage)
            message.append(reinterpret_cast<const char*>(data), got);
        else
            message.resize(kLargestLegacyMessage + 1);
    });
    if (readingFailed(read, path, detail))
        return false;
    if (message.size() > kLargestLegacyMessage) {
        detail = "cannot read " + path;
        return false;
    }
    return verifyMinisign(key, signature, message, detail);
}

bool parseReleaseComment(const std::string& trustedComment, SignedRelease& release, std::string& detail)
{
    // Words are split at single spaces, may come in any order, and unknown ones are skipped; a
    // repeated word overwrites the earlier one. "tag:v2 signed:2024-01-02T03:04:05Z" gives tag
    // "v2" and that time. On failure `release` may hold just one of the two.
    release = SignedRelease{};
    std::size_t begin = 0;
    while (begin < trustedComment.size()) {
        std::size_t end = trustedComment.find(' ', begin);
        if (end == std::string::npos)
            end = trustedComment.size();
        const std::string word = trustedComment.substr(begin, end - begin);
        if (startsWith(word, "tag:"))
            release.tag = word.substr(4);
        else if (startsWith(word, "signed:"))
            release.signed_at = word.substr(7);
        begin = end + 1;
    }
    if (release.tag.empty() || !isUtcTime(release.signed_at)) {
        detail = "trusted comment \"" + trustedComment + "\" names no tag and signing time";
        return false;
    }
    return true;
}

bool isSigningTime(const std::string& text) { return isUtcTime(text); }

bool readMinisignFile(const std::string& path, std::string& text)
{
    std::uintmax_t size = 0;
    // The size test comes first so that an oversized file is not loaded.
    return fileSize(path, size) && size <= kLargestMinisignFile && readTextFile(path, text);
}

namespace {

template <typename Verify>
bool verifySigned(const std::string& signatureText, const std::string& label, SignedRelease& release,
                  std::string& detail, Verify verify)
{
    MinisignSignature signature;
    std::string why;
    // The order matters: `release` is written after the signature has been verified, and stays
    // untouched if parsing or verifying fails. The step that fails leaves its reason in `why`.
    if (!parseMinisignSignature(signatureText, signature, why) || !verify(signature, why) ||
        !parseReleaseComment(signature.trusted_comment, release, why)) {
        detail = label + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

bool verifySignedText(const MinisignKey& key, const std::string& message, const std::string& signatureText,
                      const std::string& label, SignedRelease& release, std::string& detail)
{
    return verifySigned(signatureText, label, release, detail,
                        [&](const MinisignSignature& signature, std::string& why) {
                            return verifyMinisign(key, signature, message, why);
                        });
}

bool verifySignedFile(const MinisignKey& key, const std::string& path, const std::string& signatureText,
                      const std::string& label, SignedRelease& release, std::string& detail,
                      const std::atomic<bool>* stop, const MinisignPrehash* prehash)
{
    return verifySigned(signatureText, label, release, detail,
                        [&](const MinisignSignature& signature, std::string& why) {
                            return verifyMinisignFile(key, signature, path, why, stop, prehash);
                        });
}

}  // namespace vrek::prepare
