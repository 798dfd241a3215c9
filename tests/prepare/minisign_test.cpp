// minisign keys and signatures, checked against files made by minisign 0.11 itself (both
// the prehashed "ED" default and the legacy "Ed" form), and every way a signature can lie.
#include <gtest/gtest.h>

#include "prepare/minisign.h"
#include "tests/prepare/scratch_folder.h"
#include "tests/support/fifo_feed.h"

#include <sys/stat.h>

#include <atomic>

namespace vrek::prepare {
namespace {

using testing::ScratchFolder;
using testing::writeFile;

// The two-line form, a comment line and then the base64 line. It is the default of key(), and the
// tests edit it with replaced(), so both lines must stay intact.
const std::string kPublicKey =
    "untrusted comment: minisign public key A325EBC063DED32B\n"
    "RWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59\n";
// The bare form, a base64 line with no comment line above it.
const std::string kOtherKey = "RWSzInttPNInBc89AIq2/QpOO2qss9SIvGRLuFL3Ht3IJ+bDl/qeBt7d";
const std::string kMessage = "abc  engine-bundle-linux-x86_64.tar.xz\n";
// Shared by all three signature files below, newline included. Each file's last base64 line signs
// this comment too, so editing a single character here breaks all of them.
const std::string kComment = "trusted comment: tag:v1.1.0 signed:2026-12-21T03:00:00Z\n";

// Four lines: untrusted comment, file signature, trusted comment, and the signature that covers
// the trusted comment. The leading RUQr holds the algorithm letters, against RWQr in the legacy
// form.
const std::string kPrehashed =
    "untrusted comment: signature from minisign secret key\n"
    "RUQr095jwOslo6q4wYfQGSTd5y+lvgQLrinx+4XposvX7neTlZQO0b0+ol7I/NqC9ddvZPDNptvHtFUm86oYPb5Ds9RyTamHQw4=\n" +
    kComment + "WwGMSADHy+BgiK5pWp0i22XEkKUgFrMtKdc909vD5GxwtSxwFV3J7gWnven2E7aMlv4D6foHsZlxgy/RKhvJBA==\n";
const std::string kLegacy =
    "untrusted comment: signature from minisign secret key\n"
    "RWQr095jwOslo7ohO9jdMJa5IrtDd3qN1jcDEzZ0OTYO8p7v/J2tDDX+AdpH7dKMKW2MQL32crMQ8eNGT136Cc1lm9VOIoXR8gU=\n" +
    kComment + "bL6TMhQKkOLpSZYZLFIGqTU4NvbU6ee6+jJADdRIr4O+wwstX+ni95B7di7UtFHoDjK5IGhUGYskO7frwK2iBg==\n";
// A sound signature of kMessage by the owner of kOtherKey, so only the key id can make it fail
// against kPublicKey.
const std::string kByOtherKey =
    "untrusted comment: signature from minisign secret key\n"
    "RUSzInttPNInBQfIRsf+mmpRNry3G40rBmGc5qZY/0NNSamMsfmkTAAjAwFrUxNwZGQwrEgpz1rVT2MKKcze7BcP2ihlgpzPEQo=\n" +
    kComment + "3HCkRV84FeqjovsapmJISlGrFx3J33VQk6zFE01AQdHUbZzgtc1gqWcnzZ1Xp/IkntbdvV9OtjfpI30v7i+cBg==\n";

// Changes the first occurrence only, and gives the text back unchanged when `from` is absent. A
// refusal case whose pattern no longer matches therefore hands over an undamaged file and fails
// visibly.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A parse failure is recorded but does not stop the calling test, so the caller goes on with
// whatever the parser left in the result.
MinisignKey key(const std::string& text = kPublicKey)
{
    MinisignKey parsed;
    std::string detail;
    EXPECT_TRUE(parseMinisignKey(text, parsed, detail)) << detail;
    return parsed;
}

TEST(Minisign, KeysAreReadWithOrWithoutTheirCommentLine)
{
    std::string detail;
    MinisignKey parsed;
    EXPECT_EQ(minisignKeyIdText(key().key_id), "A325EBC063DED32B");
    EXPECT_EQ(minisignKeyIdText(key(kOtherKey).key_id), "527D23C6D7B22B3");  // no leading zero
    // One defect per entry: nothing at all, too short, not base64, three bytes too long (four more
    // base64 characters), other algorithm letters, too many lines, and a signature file in place
    // of a key.
    for (const std::string& bad :
         std::initializer_list<std::string>{"", "RWQ", "not base64 at all!", kOtherKey + "AAAA",
                                            replaced(kOtherKey, "RWS", "RXS"), "one\ntwo\nthree", kPrehashed}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseMinisignKey(bad, parsed, detail));
        EXPECT_FALSE(detail.empty());
    }
}

TEST(Minisign, SignaturesOfMinisignItselfVerifyBothForms)
{
    for (const std::string* text : {&kPrehashed, &kLegacy}) {
        MinisignSignature signature;
        std::string detail;
        ASSERT_TRUE(parseMinisignSignature(*text, signature, detail)) << detail;
        // The loop walks over pointers, so comparing addresses tells which form is being read.
        EXPECT_EQ(signature.prehashed, text == &kPrehashed);
        EXPECT_EQ(signature.trusted_comment, "tag:v1.1.0 signed:2026-12-21T03:00:00Z");
        EXPECT_TRUE(verifyMinisign(key(), signature, kMessage, detail)) << detail;

        // The same signature is now checked through a file on disk. The exact message must pass,
        // and one extra blank at its end must fail, as it would for text in memory.
        ScratchFolder folder;
        writeFile(folder / "SUMS", kMessage);
        EXPECT_TRUE(verifyMinisignFile(key(), signature, folder / "SUMS", detail)) << detail;
        writeFile(folder / "SUMS", kMessage + " ");
        EXPECT_FALSE(verifyMinisignFile(key(), signature, folder / "SUMS", detail));
        EXPECT_EQ(detail, "signature does not match the file");
    }
}

TEST(Minisign, EveryLieIsRefusedWithItsReason)
{
    // `detail` is compared whole, so a case passes only when it is refused for the expected reason
    // and not by some earlier check.
    struct Case {
        const char* what;
        std::string signature;
        std::string message;
        std::string key;
        const char* detail;
    };
    // Most rows leave one thing wrong. A changed trusted comment keeps the file signature valid,
    // so only the second signature can catch it. The row with other key bytes alters a character
    // past the key id, so the id comparison passes and the signature itself must fail. The garbage
    // row gives its length, 11, because it starts with a NUL byte that would otherwise end the
    // string.
    const Case cases[] = {
        {"another file", kPrehashed, kMessage + "x", kPublicKey, "signature does not match the file"},
        {"another key", kByOtherKey, kMessage, kPublicKey, "signed with key 527D23C6D7B22B3, not A325EBC063DED32B"},
        {"trusted comment changed", replaced(kPrehashed, "v1.1.0", "v1.2.0"), kMessage, kPublicKey,
         "trusted comment signature does not match"},
        {"legacy comment changed", replaced(kLegacy, "03:00:00Z", "04:00:00Z"), kMessage, kPublicKey,
         "trusted comment signature does not match"},
        {"prehashed passed off as legacy", replaced(kPrehashed, "RUQr", "RWQr"), kMessage, kPublicKey,
         "signature does not match the file"},
        {"same id, other key bytes", kPrehashed, kMessage,
         replaced(kPublicKey, "RWQr095jwOslo0jEd2", "RWBb088sbTcng2hLu2"), "signature does not match the file"},
        {"truncated", kPrehashed.substr(0, kPrehashed.size() / 2), kMessage, kPublicKey, "not a minisign signature"},
        {"garbage", std::string("\x00\xff garbage\n", 11), kMessage, kPublicKey, "not a minisign signature"},
        {"short signature line", replaced(kPrehashed, "Qw4=", "="), kMessage, kPublicKey,
         "minisign signature is not base64 of the right length"},
        {"unknown algorithm", replaced(kPrehashed, "RUQr", "RVQr"), kMessage, kPublicKey,
         "unknown minisign signature algorithm"},
        {"no trusted comment", replaced(kPrehashed, "trusted comment: ", "comment: "), kMessage, kPublicKey,
         "not a minisign signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MinisignSignature signature;
        std::string detail;
        // Verification runs only after a successful parse, so `detail` comes from whichever step
        // refused. key() also expects its text to parse, which means an altered key in the table
        // must still be well formed.
        const bool ok = parseMinisignSignature(c.signature, signature, detail) &&
                        verifyMinisign(key(c.key), signature, c.message, detail);
        EXPECT_FALSE(ok);
        EXPECT_EQ(detail, c.detail);
    }
}

// Text after a well-formed base64 line must not ride along unnoticed: it is not what was
// signed or published.
TEST(Minisign, TrailingTextAfterABase64LineIsRefused)
{
    // Must equal the base64 line of kPublicKey, and signatureLine that of kPrehashed, or
    // replaced() finds nothing to extend.
    const std::string keyLine = "RWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59";
    const std::string signatureLine =
        "RUQr095jwOslo6q4wYfQGSTd5y+lvgQLrinx+4XposvX7neTlZQO0b0+ol7I/NqC9ddvZPDNptvHtFUm86oYPb5Ds9RyTamHQw4=";
    MinisignKey parsedKey;
    MinisignSignature parsedSignature;
    std::string detail;
    // Punctuation, a comment after a blank, and an unprintable byte: a decoder that stops at the
    // first foreign character would accept all three.
    for (const char* tail : {",x", " #comment", "\x01"}) {
        SCOPED_TRACE(tail);
        EXPECT_FALSE(parseMinisignKey(replaced(kPublicKey, keyLine, keyLine + tail), parsedKey, detail));
        EXPECT_EQ(detail, "not the base64 of a minisign public key");
        EXPECT_FALSE(
            parseMinisignSignature(replaced(kPrehashed, signatureLine, signatureLine + tail), parsedSignature, detail));
        EXPECT_EQ(detail, "minisign signature is not base64 of the right length");
        // BA== followed by a newline occurs only at the end of the last line, so this puts the
        // tail after the trusted comment's signature instead of the file's.
        EXPECT_FALSE(parseMinisignSignature(replaced(kPrehashed, "BA==\n", std::string("BA==") + tail + "\n"),
                                            parsedSignature, detail));
        EXPECT_EQ(detail, "minisign signature is not base64 of the right length");
    }
    // Blanks around the line are no text: minisign writes none, but editors add them.
    EXPECT_TRUE(parseMinisignKey(replaced(kPublicKey, keyLine, keyLine + " \t"), parsedKey, detail)) << detail;
    EXPECT_TRUE(parseMinisignSignature(replaced(kPrehashed, "BA==\n", "BA== \n"), parsedSignature, detail)) << detail;
}

// A legacy signature covers the file itself, which is read into memory whole: a file
// beyond the ceiling is not read at all. Sparse, so the test costs no disk.
TEST(Minisign, ALegacySignedFileBeyondTheCeilingIsNotRead)
{
    ScratchFolder folder;
    const std::string path = folder / "SHA256SUMS";
    writeFile(path, kMessage);
    // One byte over 256 MiB, 268435457 in all. Growing the file this way leaves a hole after the
    // message instead of writing data.
    std::filesystem::resize_file(path, 256ull * 1024 * 1024 + 1);
    MinisignSignature signature;
    std::string detail;
    // The legacy form is needed here: a prehashed signature can be checked block by block and does
    // not need the whole file in memory.
    ASSERT_TRUE(parseMinisignSignature(kLegacy, signature, detail)) << detail;
    EXPECT_FALSE(verifyMinisignFile(key(), signature, path, detail));
    // The reason is a failed read and not a mismatch, which shows that the file was turned away
    // before its signature was checked.
    EXPECT_EQ(detail, "cannot read " + path);
}

// A prehash taken in another read of the file (with its SHA-256, say) stands for the file:
// nothing is read again, and a wrong one is a signature that does not match.
TEST(Minisign, APrehashAtHandIsCheckedWithoutReadingTheFile)
{
    MinisignSignature signature;
    std::string detail;
    ASSERT_TRUE(parseMinisignSignature(kPrehashed, signature, detail)) << detail;
    MinisignPrehasher hasher;
    // Fed in two pieces, 10 bytes and then the rest, since the hash must not depend on where the
    // blocks are cut.
    hasher.update(kMessage.data(), 10);
    hasher.update(kMessage.data() + 10, kMessage.size() - 10);
    const MinisignPrehash prehash = hasher.finish();
    // No file exists at this path, so success is possible only if the prehash is used in its
    // place.
    EXPECT_TRUE(verifyMinisignFile(key(), signature, "/nonexistent/SUMS", detail, nullptr, &prehash)) << detail;
    MinisignPrehash other = prehash;
    // Flips a single bit, the smallest difference a prehash can have.
    other[0] ^= 1;
    EXPECT_FALSE(verifyMinisignFile(key(), signature, "/nonexistent/SUMS", detail, nullptr, &other));
    EXPECT_EQ(detail, "signature does not match the file");
}

// Told to stop, the check of a file ends within a block, even of a file that never ends:
// the stop comes once the reader is megabytes into it.
TEST(Minisign, AFileCheckToldToStopEndsWithinABlock)
{
    ScratchFolder folder;
    const std::string fifo = folder / "endless.tar.xz";
    // The pipe has to exist before the feed and the check open it by name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MinisignSignature signature;
    std::string detail;
    ASSERT_TRUE(parseMinisignSignature(kPrehashed, signature, detail)) << detail;
    // Declared before the feed, whose callback holds a reference to it, so that it is destroyed
    // after the feed.
    std::atomic<bool> stop{false};
    test::EndlessFifo feed(fifo, std::string(8 << 20, 'k'), 10, [&stop] { stop = true; });
    // A prehashed signature is used because its file is hashed as it is read. The endless pipe has
    // no end to reach, so only the flag can finish this call.
    EXPECT_FALSE(verifyMinisignFile(key(), signature, fifo, detail, &stop));
    EXPECT_EQ(detail, "stopped");
    EXPECT_FALSE(feed.gaveUp()) << "the check read on after it was told to stop";
}

TEST(Minisign, ReleaseCommentsNameATagAndAUtcTime)
{
    struct Case {
        const char* comment;
        bool ok;
        const char* tag;
        const char* time;
    };
    // The two fields may come in either order and among unknown ones. An empty tag, a missing
    // time, a time without its T and Z, and a count of seconds are all refused.
    const Case cases[] = {
        {"tag:v1.1.0 signed:2026-12-21T03:00:00Z", true, "v1.1.0", "2026-12-21T03:00:00Z"},
        {"signed:2026-12-21T03:00:00Z tag:v2 by:someone", true, "v2", "2026-12-21T03:00:00Z"},
        {"tag:v1.1.0", false, "", ""},
        {"tag: signed:2026-12-21T03:00:00Z", false, "", ""},
        {"tag:v1 signed:2026-12-21 03:00:00", false, "", ""},
        {"tag:v1 signed:1766286000", false, "", ""},
        {"timestamp:1766286000 file:SHA256SUMS hashed", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        SignedRelease release;
        std::string detail;
        EXPECT_EQ(parseReleaseComment(c.comment, release, detail), c.ok) << detail;
        // On refused rows the tag and time columns are only placeholders, so they are not
        // compared.
        if (c.ok) {
            EXPECT_EQ(release.tag, c.tag);
            EXPECT_EQ(release.signed_at, c.time);
        }
    }
}

TEST(Minisign, SignedFilesAreCheckedFromTheirSignatureFile)
{
    ScratchFolder folder;
    writeFile(folder / "SUMS", kMessage);
    std::string text;
    // The signature has not been written yet: a missing file is a plain false.
    EXPECT_FALSE(readMinisignFile(folder / "SUMS.minisig", text));
    // The front of this file is a valid signature, so it is the 70000 added newlines that get it
    // refused.
    writeFile(folder / "SUMS.minisig", kPrehashed + std::string(70000, '\n'));
    EXPECT_FALSE(readMinisignFile(folder / "SUMS.minisig", text));
    // replaced() touches the first line end only, so the file mixes CRLF with LF and must still be
    // read and verified.
    writeFile(folder / "SUMS.minisig", replaced(kPrehashed, "\n", "\r\n"));
    ASSERT_TRUE(readMinisignFile(folder / "SUMS.minisig", text));

    SignedRelease release;
    std::string detail;
    // Takes the signature's text, not its path, and fills the release from the trusted comment
    // once the signature holds. The name passed in only labels the errors, as the two refusals
    // below show.
    ASSERT_TRUE(verifySignedFile(key(), folder / "SUMS", text, "SHA256SUMS", release, detail)) << detail;
    EXPECT_EQ(release.tag, "v1.1.0");
    EXPECT_TRUE(verifySignedText(key(), kMessage, kLegacy, "SHA256SUMS", release, detail)) << detail;
    EXPECT_FALSE(verifySignedFile(key(), folder / "SUMS", kByOtherKey, "SHA256SUMS", release, detail));
    EXPECT_EQ(detail, "SHA256SUMS: signed with key 527D23C6D7B22B3, not A325EBC063DED32B");
    // The untrusted comment line takes 54 characters, so 60 leave just six of the signature line
    // and nothing after it.
    EXPECT_FALSE(verifySignedText(key(), kMessage, kPrehashed.substr(0, 60), "SHA256SUMS", release, detail));
    EXPECT_EQ(detail, "SHA256SUMS: not a minisign signature");
}

}  // namespace
}  // namespace vrek::prepare
