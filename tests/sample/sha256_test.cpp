// The generators' own SHA-256 against the FIPS 180-4 examples, fed whole and in odd
// pieces so that every padding boundary and the block carry are crossed.

#include "sha256.h"

#include <gtest/gtest.h>

using vrek::sample::Sha256;
using vrek::sample::sha256Hex;

TEST(GeneratorSha256, MatchesTheStandardsExamples)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256Hex(c.message.data(), c.message.size()), c.digest);
        Sha256 pieces;
        for (std::size_t at = 0, step = 1; at < c.message.size(); at += step, step = step * 3 % 97 + 1)
            pieces.update(c.message.data() + at, std::min(step, c.message.size() - at));
        EXPECT_EQ(pieces.finishHex(), c.digest) << "fed in pieces, " << c.message.size() << " bytes";
    }
}
