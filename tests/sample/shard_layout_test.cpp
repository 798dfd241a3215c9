// How recompiled functions are spread over recompiled.cpp and its shards.

#include "shard_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

using vrek::sample::layoutShards;

TEST(ShardLayout, CoversEveryFunctionOnceWithTheMainFileWeightedLikeItsCost)
{
    struct Case {
        std::size_t functions, shards;
    };
    // The cases reach the edges: no shards at all, 300 shards for 1024 functions, and more shards
    // than functions (10 over 40, 1 over 3), where some shards must stay empty yet still appear in
    // the list.
    for (Case c : {Case{1024, 0}, Case{1024, 4}, Case{1024, 300}, Case{10, 40}, Case{1, 3}, Case{0, 2}}) {
        SCOPED_TRACE(std::to_string(c.functions) + " functions, " + std::to_string(c.shards) + " shards");
        auto layout = layoutShards(c.functions, c.shards);
        ASSERT_EQ(layout.shards.size(), c.shards);
        std::size_t next = layout.main.first + layout.main.count;
        EXPECT_EQ(layout.main.first, 0u);
        // Each range has to begin where the one before it ended, so a gap or an overlap fails at
        // the shard that causes it.
        for (const auto& shard : layout.shards) {
            EXPECT_EQ(shard.first, next);
            next += shard.count;
        }
        EXPECT_EQ(next, c.functions);
        // With no functions the main range is empty too, so the minimum of one applies only above
        // zero.
        if (c.functions > 0) {
            EXPECT_GE(layout.main.count, 1u);
        }
    }
    // recompiled.cpp weighs 40 and each shard 5.5: 40 / (40 + 22) of 1024 functions.
    EXPECT_EQ(layoutShards(1024, 4).main.count, 661u);
    EXPECT_EQ(layoutShards(1024, 0).main.count, 1024u);
}

TEST(ShardLayout, ShardSizesAreUneven)
{
    auto layout = layoutShards(1024, 10);
    auto [smallest, largest] = std::minmax_element(layout.shards.begin(), layout.shards.end(),
                                                   [](const auto& a, const auto& b) { return a.count < b.count; });
    EXPECT_GE(largest->count, 2 * smallest->count);
}
