/*
 * Reads the archive entries and the shared archive rule from the bundle's link section, then
 * rebuilds each archive by running the rule's commands on it in order. All entries are read and
 * their archive paths checked before the first command runs, so a malformed bundle costs no
 * existing archive. Rule words stay unexpanded until archiveCommand fills in one archive's path
 * and objects. The first command that exits nonzero ends the whole build.
 */
#include "prepare/archive.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "prepare/bundle_json.h"
#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

namespace {

// Plain tool names ("ar", "ranlib") are found on the search path; paths are run as given.
bool needsSearchPath(const std::string& program)
{
#ifdef _WIN32
    // Both separators count on Windows: "ar" is searched for, while "tools/ar" and "tools\ar" are
    // run as given.
    return program.find_first_of("/\\") == std::string::npos;
#else
    return program.find('/') == std::string::npos;
#endif
}

// Appends to rule, so the caller must clear it first. An absent archive_rule succeeds and adds
// nothing.
bool readRule(const nlohmann::json& link, std::vector<std::vector<std::string>>& rule, std::string& detail)
{
    const nlohmann::json* commands = nullptr;
    if (!readBundleArray(link, "archive_rule", "link", commands, detail))
        return false;
    if (!commands)
        return true;
    for (std::size_t i = 0; i < commands->size(); ++i) {
        const std::string where = bundleIndexPath("link.archive_rule", i);
        std::vector<std::string> words;  // expanded per archive, where ${objects} is known
        if (!readStringList((*commands)[i], words, detail, where))
            return false;
        if (words.empty()) {
            detail = "BUNDLE.json: " + where + " is empty";
            return false;
        }
        rule.push_back(std::move(words));
    }
    return true;
}

bool readPlan(const nlohmann::json& entry, const std::string& where, const Variables& variables, ArchivePlan& plan,
              std::string& detail)
{
    if (!entry.is_object()) {
        detail = "BUNDLE.json: " + where + " is not an object";
        return false;
    }
    plan.where = where;
    // The && stops at the first bad member, so detail names that one. A missing objects list is an
    // error.
    return readRequiredString(entry, "archive", where, variables, plan.archive, detail) &&
           readExpandedList(entry, "objects", where, variables, plan.objects, detail);
}

bool buildOneArchive(RunContext& ctx, const ArchivePlan& plan, const std::vector<std::vector<std::string>>& rule,
                     Failure& failure)
{
    std::error_code error;
    // An archiver that updates in place, as ar does with r, would keep members that are no longer
    // in the plan. The error is ignored, so an archive that does not exist yet is fine.
    std::filesystem::remove(pathFromUtf8(plan.archive), error);
    for (const std::vector<std::string>& words : rule) {
        const std::vector<std::string> argv = archiveCommand(words, plan.archive, plan.objects, ctx.variables);
        // A command can still end up empty here: the lone word ${objects} with no objects expands
        // to nothing, and front() below needs an element.
        if (argv.empty())
            return failure.set(FailureKind::Other, "archive " + plan.archive + ": the archive rule names no program");
        std::string output;
        const int code = runCommand(argv, needsSearchPath(argv.front()), std::string(), &output);
        if (code != 0)
            return failure.set(diskFullOr(output),
                               "archive " + plan.archive + ": exit " + std::to_string(code) + " " + output);
    }
    ctx.log.logLine("archived " + plan.archive + " (" + std::to_string(plan.objects.size()) + " objects)");
    return true;
}

}  // namespace

// With the words ar, rcs, ${archive}, ${objects}, archive a.a and objects x.o and y.o, the result
// is ar rcs a.a x.o y.o. Only a whole word matches: lib${archive} goes to expandVariables instead.
std::vector<std::string> archiveCommand(const std::vector<std::string>& words, const std::string& archive,
                                        const std::vector<std::string>& objects, const Variables& variables)
{
    std::vector<std::string> argv;
    argv.reserve(words.size() + objects.size());
    for (const std::string& word : words) {
        if (word == "${objects}")
            argv.insert(argv.end(), objects.begin(), objects.end());
        else if (word == "${archive}")
            argv.push_back(archive);
        else
            argv.push_back(expandVariables(word, variables));
    }
    return argv;
}

bool readArchivePlans(const nlohmann::json& bundle, const Variables& variables, std::vector<ArchivePlan>& plans,
                      std::vector<std::vector<std::string>>& rule, std::string& detail)
{
    // Cleared first because readRule appends; a bundle without link then gives two empty lists and
    // success.
    plans.clear();
    rule.clear();
    const nlohmann::json* link = nullptr;
    const nlohmann::json* entries = nullptr;
    if (!readBundleObject(bundle, "link", "", link, detail))
        return false;
    if (!link)
        return true;
    // The rule is checked even when no archives are listed.
    if (!readBundleArray(*link, "archives_on_machine", "link", entries, detail) || !readRule(*link, rule, detail))
        return false;
    if (!entries)
        return true;
    plans.resize(entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i)
        if (!readPlan((*entries)[i], bundleIndexPath("link.archives_on_machine", i), variables, plans[i], detail))
            return false;
    return true;
}

bool buildArchives(RunContext& ctx, const nlohmann::json& bundle, Failure& failure)
{
    std::vector<ArchivePlan> plans;
    std::vector<std::vector<std::string>> rule;
    if (!readArchivePlans(bundle, ctx.variables, plans, rule, failure.detail))
        return failure.as(FailureKind::Bundle);
    // A pass of its own, because buildOneArchive starts by deleting the old file.
    for (const ArchivePlan& plan : plans)
        if (!requireInsideGameFolder(ctx, plan.archive, plan.where + ".archive", failure.detail))
            return failure.as(FailureKind::Bundle);
    const auto obj = ctx.variables.find("obj");
    if (obj != ctx.variables.end()) {
        std::error_code error;
        std::filesystem::create_directories(pathFromUtf8(obj->second) / "archives", error);
    }
    for (const ArchivePlan& plan : plans)
        if (!buildOneArchive(ctx, plan, rule, failure))
            return false;
    return true;
}

}  // namespace vrek::prepare
