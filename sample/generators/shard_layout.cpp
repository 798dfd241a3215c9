/*
 * Cuts the range of function indices into a main part and a number of shards. The main part is
 * sized first by weight, and what remains is divided by running totals of the uneven factors.
 */
#include "shard_layout.h"

#include <cmath>

namespace vrek::sample {
namespace {

constexpr double kMainWeight = 40.0;
constexpr double kShardWeight = 5.5;

// 1.0, 1.5, 2.0, 0.75, 1.25, then again: fixed so the layout is reproducible.
double unevenness(std::size_t shard) {
    static const double kFactors[] = {1.0, 1.5, 2.0, 0.75, 1.25};
    return kFactors[shard % 5];
}

} // namespace

ShardLayout layoutShards(std::size_t functions, std::size_t shards) {
    ShardLayout layout;
    std::size_t mainCount = functions;
    if (shards > 0) {
        double share = kMainWeight / (kMainWeight + kShardWeight * double(shards));
        // For 100 functions and 4 shards the share is 40 / 62 = 0.645, which gives 65.
        mainCount = std::size_t(std::llround(double(functions) * share));
        if (mainCount == 0 && functions > 0)
            mainCount = 1;
    }
    layout.main = {0, mainCount};

    std::size_t rest = functions - mainCount;
    double total = 0;
    for (std::size_t k = 0; k < shards; ++k)
        total += unevenness(k);
    double cumulative = 0;
    std::size_t next = mainCount;
    for (std::size_t k = 0; k < shards; ++k) {
        cumulative += unevenness(k);
        // Rounding the running total keeps errors from adding up: 35 remaining functions over 4
        // shards become 7, 10, 13 and 5.
        std::size_t end = mainCount + std::size_t(std::llround(double(rest) * cumulative / total));
        if (k + 1 == shards)
            end = functions;
        layout.shards.push_back({next, end - next});
        next = end;
    }
    return layout;
}

} // namespace vrek::sample
