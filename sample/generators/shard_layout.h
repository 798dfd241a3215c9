#pragma once
// How the recompiled functions are spread over recompiled.cpp and its shards.
// The pipeline expects recompiled.cpp to cost about as much as 40/5.5 shards, so
// it gets that share; the shards then get deliberately uneven sizes so that a
// scheduler that ignores weights shows in the makespan.

#include <cstddef>
#include <vector>

namespace vrek::sample {

struct FunctionRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

struct ShardLayout {
    FunctionRange main;                 // recompiled.cpp
    std::vector<FunctionRange> shards;  // recompiled_shard_NNN.cpp, in order
};

// Ranges are consecutive and cover [0, functions) exactly; some shards may be
// empty when there are more shards than functions.
ShardLayout layoutShards(std::size_t functions, std::size_t shards);

} // namespace vrek::sample
