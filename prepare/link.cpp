/*
 * Links the game's binary with the command BUNDLE.json gives. readLinkCommand expands that command
 * with `out` naming a .part file, and linkBinary runs it and renames the file to its final name
 * only after exit code 0. A link that fails therefore leaves an earlier binary at the final path
 * as it was.
 */
#include "prepare/link.h"

#include "prepare/path_text.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "prepare/bundle_json.h"
#include "prepare/path_bounds.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

bool readLinkCommand(const nlohmann::json& bundle, const Variables& variables, std::vector<std::string>& argv,
                     std::string& detail)
{
    const nlohmann::json* link = nullptr;
    if (!readBundleObject(bundle, "link", "", link, detail))
        return false;
    // The read can succeed without finding the object; unlike "ini", this one is required.
    if (!link) {
        detail = "BUNDLE.json: link is missing";
        return false;
    }
    if (!readExpandedList(*link, "command", "link", variables, argv, detail))
        return false;
    // The first entry is the program, so an empty list has nothing to run.
    if (argv.empty()) {
        detail = "BUNDLE.json: link.command is empty";
        return false;
    }
    return true;
}

bool linkBinary(RunContext& ctx, const nlohmann::json& bundle, const std::string& finalPath, Failure& failure)
{
    std::string& detail = failure.detail;
    // Beside the final file, so the rename stays within one folder. Its own path is checked too,
    // as a link could stand there.
    const std::string temporary = finalPath + ".part";
    // binary_name stays inside by its text; a link on the way could still lead out.
    if (!requireInsideGameFolder(ctx, finalPath, "title.binary_name", detail) ||
        !requireInsideGameFolder(ctx, temporary, "title.binary_name", detail))
        return failure.as(FailureKind::Bundle);
    // A copy, so that `out` does not stay behind in the context's variables.
    Variables variables = ctx.variables;
    variables["out"] = temporary;
    std::vector<std::string> argv;
    if (!readLinkCommand(bundle, variables, argv, detail))
        return failure.as(FailureKind::Bundle);

    std::error_code error;
    std::filesystem::remove(pathFromUtf8(temporary), error);  // a stale one from an interrupted run
    ctx.log.logCommand(argv);
    std::string output;
    const int code = runCommand(argv, false, std::string(), &output);
    ctx.log.logOutput(output);
    if (code != 0) {
        std::filesystem::remove(pathFromUtf8(temporary), error);
        // The linker's output is the only sign of a full disk, so it chooses the kind as well as
        // filling the detail.
        return failure.set(diskFullOr(output), "link: exit " + std::to_string(code) + " " + output);
    }
    std::filesystem::rename(pathFromUtf8(temporary), pathFromUtf8(finalPath), error);
    if (error) {
        // A separate code, because the cleanup would overwrite the rename's error before its
        // message is used.
        std::error_code ignored;
        std::filesystem::remove(pathFromUtf8(temporary), ignored);
        return failure.set(FailureKind::CannotPlace, "cannot place " + finalPath + ": " + error.message());
    }
    return true;
}

}  // namespace vrek::prepare
