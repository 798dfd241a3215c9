/*
 * Stores compile times per source as JSON and turns them into expected times for a list of jobs.
 * readUnitTimings and parseUnitTimings drop whatever they cannot use instead of failing, so
 * callers get a possibly empty map. expectedSeconds fills the gaps from the job weights, and
 * mergedTimings builds the map to keep after a build, which writeUnitTimings can then save.
 */
#include "prepare/unit_timings.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "prepare/compile.h"
#include "prepare/platform_files.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Written into the file and demanded on reading, so changing it makes existing files read as
// empty.
constexpr int kFormat = 1;
// Far more than any bundle has units: a bigger file is not ours.
constexpr std::uintmax_t kLargestFile = 4u << 20;
constexpr double kLongestUnit = 24 * 3600.0;

// The type test must come first, because get<double>() throws on a string or an object.
bool usableSeconds(const nlohmann::json& value)
{
    if (!value.is_number())
        return false;
    const double seconds = value.get<double>();
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestUnit;
}

}  // namespace

std::string unitTimingsPath(const std::string& gameFolder)
{
    return (fs::path(gameFolder) / "cache" / "unit-times.json").string();
}

UnitTimings parseUnitTimings(const std::string& text)
{
    UnitTimings timings;
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so reads as empty.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return timings;
    const auto format = document.find("format");
    const auto units = document.find("units");
    if (format == document.end() || *format != kFormat || units == document.end() || !units->is_object())
        return timings;
    // Entries are judged one by one: an unusable time loses only its own unit.
    for (const auto& [source, seconds] : units->items())
        if (usableSeconds(seconds))
            timings[source] = seconds.get<double>();
    return timings;
}

UnitTimings readUnitTimings(const std::string& path)
{
    std::error_code error;
    // Checked before reading, so an oversized file is never loaded.
    const std::uintmax_t size = fs::file_size(path, error);
    std::string text;
    if (error || size > kLargestFile || !readTextFile(path, text))
        return {};
    return parseUnitTimings(text);
}

bool writeUnitTimings(const std::string& path, const UnitTimings& timings)
{
    nlohmann::json units = nlohmann::json::object();
    // Rounded to milliseconds: 1.23456 is stored as 1.235.
    for (const auto& [source, seconds] : timings)
        units[source] = std::round(seconds * 1000) / 1000;
    const nlohmann::json document = {{"format", kFormat}, {"units", units}};
    // Beside the target, so the rename stays within one folder and readers never meet a
    // half-written file.
    const std::string temporary = path + ".part";
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    // Sources are the bundle's bytes: anything that is not UTF-8 is replaced, not thrown on.
    const std::string text = document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!writeTextFile(temporary, text)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, path, error);
    if (error)
        fs::remove(temporary, error);
    return !error;
}

std::vector<double> expectedSeconds(const std::vector<CompileJob>& jobs, const UnitTimings& timings)
{
    double measured = 0;
    double weighed = 0;
    for (const CompileJob& job : jobs) {
        const auto found = timings.find(job.source);
        if (found != timings.end()) {
            measured += found->second;
            weighed += job.weight;
        }
    }
    // Seconds per unit of weight. With weights 10 and 30 measured at 5 s and 15 s, the scale is 20
    // / 40 = 0.5, and an unmeasured job of weight 8 is expected to take 4 s. The test for zero
    // avoids a division by zero and a scale that would make every unmeasured job look free.
    const double scale = measured > 0 && weighed > 0 ? measured / weighed : 1.0;
    std::vector<double> expected;
    expected.reserve(jobs.size());
    for (const CompileJob& job : jobs) {
        const auto found = timings.find(job.source);
        expected.push_back(found != timings.end() ? found->second : job.weight * scale);
    }
    return expected;
}

// Walks the jobs, not the maps, which is what drops old sources. With jobs a, b and c, previous
// times a=2, b=3 and d=9, and a compiled in 1 s, the result is a=1 and b=3; c has no time yet and
// stays out.
UnitTimings mergedTimings(const std::vector<CompileJob>& jobs, const UnitTimings& previous, const UnitTimings& compiled)
{
    UnitTimings merged;
    for (const CompileJob& job : jobs) {
        if (const auto now = compiled.find(job.source); now != compiled.end())
            merged[job.source] = now->second;
        else if (const auto before = previous.find(job.source); before != previous.end())
            merged[job.source] = before->second;
    }
    return merged;
}

}  // namespace vrek::prepare
