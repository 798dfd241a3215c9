#pragma once
// How long each compile unit took when it was last compiled, kept in the game folder's
// cache/unit-times.json so that the next build starts the slowest units first and does not
// end on a long tail. The file only ever changes the order: a missing, damaged or stale
// file is the same as none, and units it does not name fall back to the bundle's weights.

#include <map>
#include <string>
#include <vector>

namespace vrek::prepare {

struct CompileJob;

// Seconds by the unit's "source" as BUNDLE.json writes it (the same in every release).
using UnitTimings = std::map<std::string, double>;

// F/cache/unit-times.json
std::string unitTimingsPath(const std::string& gameFolder);

// What can be trusted of the file: finite, non-negative times of a sane size. Anything
// else, the whole file included, reads as nothing.
UnitTimings readUnitTimings(const std::string& path);
UnitTimings parseUnitTimings(const std::string& text);

// Replaces the file through a temporary one; false when it cannot be written.
bool writeUnitTimings(const std::string& path, const UnitTimings& timings);

// Expected seconds per job, in job order: the measured time, else the weight scaled by how
// the measured units compare with their weights (the weight itself when none is measured).
std::vector<double> expectedSeconds(const std::vector<CompileJob>& jobs, const UnitTimings& timings);

// Measured times of this build for the units that were compiled, the previous times of
// those that were reused, nothing for units the bundle no longer has.
UnitTimings mergedTimings(const std::vector<CompileJob>& jobs, const UnitTimings& previous,
                          const UnitTimings& compiled);

}  // namespace vrek::prepare
