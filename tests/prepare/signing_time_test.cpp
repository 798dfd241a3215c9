// A signing time is a time: malformed, out-of-range and far-future texts are refused.
#include "prepare/release_signature.h"

#include <gtest/gtest.h>

namespace {

using vrek::prepare::checkSigningTime;

// 2027-01-04T12:00:00Z
constexpr std::int64_t kNow = 1799064000;

TEST(SigningTime, RefusesWhatIsNoTimeOrTooFarAhead)
{
    struct Case {
        const char* text;
        bool accepted;
        const char* detail;
    };
    const Case cases[] = {
        {"2027-01-04T12:00:00Z", true, ""},
        {"1970-01-01T00:00:00Z", true, ""},
        {"2024-02-29T23:59:59Z", true, ""},
        {"2027-01-05T12:00:00Z", true, ""},  // a day ahead: clocks differ
        {"2027-01-05T12:00:01Z", false, "signing time 2027-01-05T12:00:01Z is more than a day ahead"},
        {"2099-01-01T00:00:00Z", false, "signing time 2099-01-01T00:00:00Z is more than a day ahead"},
        {"2027-99-99T99:99:99Z", false, "signing time 2027-99-99T99:99:99Z is not a valid UTC time"},
        {"2023-02-29T00:00:00Z", false, "is not a valid UTC time"},
        {"2026-04-31T00:00:00Z", false, "is not a valid UTC time"},
        {"2026-00-10T00:00:00Z", false, "is not a valid UTC time"},
        {"2026-01-10T24:00:00Z", false, "is not a valid UTC time"},
        {"2026-01-10T12:60:00Z", false, "is not a valid UTC time"},
        {"2026-01-10T12:00:60Z", false, "is not a valid UTC time"},
        {"2026-01-10 12:00:00Z", false, "is not a valid UTC time"},
        {"2026-01-10T12:00:00+01:00", false, "is not a valid UTC time"},
        {"", false, "is not a valid UTC time"},
    };
    for (const Case& c : cases) {
        std::string detail;
        EXPECT_EQ(checkSigningTime(c.text, kNow, &detail), c.accepted) << c.text;
        EXPECT_NE(detail.find(c.detail), std::string::npos) << c.text << ": " << detail;
    }
    EXPECT_FALSE(checkSigningTime("2099-01-01T00:00:00Z", kNow, nullptr));
}

}  // namespace
