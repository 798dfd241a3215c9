#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "prepare/variables.h"

namespace vrek::prepare {
namespace {

const Variables kVariables = {
    {"gen_root", "/F/cache/work/v1/gen"},
    {"obj", "/F/cache/work/v1/obj"},
    {"nested", "${obj}"},
    {"empty", ""},
};

struct ExpandCase {
    const char* text;
    const char* expected;
};

TEST(ExpandVariables, FollowsTheScanningRules)
{
    const ExpandCase cases[] = {
        {"${gen_root}/ee", "/F/cache/work/v1/gen/ee"},
        {"${unknown}/x", "${unknown}/x"},
        {"${gen_root", "${gen_root"},
        {"$${obj}", "$/F/cache/work/v1/obj"},
        {"${nested}", "${obj}"},  // values are not scanned again
        {"a${empty}b", "ab"},
        {"$", "$"},
        {"${}", "${}"},
        {"${obj}${obj}", "/F/cache/work/v1/obj/F/cache/work/v1/obj"},
        {"no placeholders", "no placeholders"},
        {"${unknown${obj}", "${unknown/F/cache/work/v1/obj"},
    };
    for (const ExpandCase& c : cases)
        EXPECT_EQ(expandVariables(c.text, kVariables), c.expected) << c.text;
}

TEST(ExpandList, ExpandsEachStringAndRefusesOtherValues)
{
    std::vector<std::string> out;
    std::string detail;
    ASSERT_TRUE(expandList(nlohmann::json::array({"${obj}/a.o", "-c"}), kVariables, out, detail, "x"));
    EXPECT_EQ(out, (std::vector<std::string>{"/F/cache/work/v1/obj/a.o", "-c"}));

    EXPECT_FALSE(expandList(nlohmann::json::array({"a", 3}), kVariables, out, detail, "steps[0].argv"));
    EXPECT_EQ(detail, "BUNDLE.json: steps[0].argv[1] is not a string");
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(expandList(nlohmann::json("cc"), kVariables, out, detail, "link.command"));
    EXPECT_EQ(detail, "BUNDLE.json: link.command is not an array of strings");
}

}  // namespace
}  // namespace vrek::prepare
