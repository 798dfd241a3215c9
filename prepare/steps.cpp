#include "prepare/steps.h"

#include <filesystem>

#include "prepare/bundle_json.h"
#include "prepare/path_bounds.h"
#include "prepare/path_text.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

namespace {

// Caps only what goes into detail; the log gets the whole output.
constexpr std::size_t kDetailOutputLimit = 4000;

// Generators write below gen_root without creating folders themselves.
bool createOutputFolders(const RunContext& ctx, const StepCommand& command, const std::string& genRoot,
                         std::string& detail)
{
    // An empty prefix would match every argument below, so this has to come before the loop.
    if (genRoot.empty())
        return true;
    const std::vector<std::string>& argv = command.argv;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        // A plain text prefix test: with gen_root "/g/gen", the argument "/g/gen/a/b.cpp" matches,
        // while "-o/g/gen/a/b.cpp" does not and gets no folder. argv[0] is the program and is
        // skipped.
        if (argv[i].compare(0, genRoot.size(), genRoot) != 0)
            continue;
        // Matching the prefix is not enough, since a ".." later in the argument can still lead
        // out, so the check precedes the creation.
        if (!requireInsideGameFolder(ctx, argv[i], bundleIndexPath(command.where + ".argv", i), detail))
            return false;
        std::error_code error;
        // The argument names the output itself, so only its parent is made: "/g/gen/a" for
        // "/g/gen/a/b.cpp".
        std::filesystem::create_directories(pathFromUtf8(argv[i]).parent_path(), error);
    }
    return true;
}

// Refuses an empty argv, which keeps the promise StepCommand makes about that field.
bool readCommand(const nlohmann::json& command, const std::string& where, const Variables& variables, StepCommand& out,
                 std::string& detail)
{
    if (!command.is_object()) {
        detail = "BUNDLE.json: " + where + " is not an object";
        return false;
    }
    if (!readExpandedString(command, "cd", where, variables, out.folder, detail) ||
        !readExpandedList(command, "argv", where, variables, out.argv, detail))
        return false;
    if (out.argv.empty()) {
        detail = "BUNDLE.json: " + where + ".argv is empty";
        return false;
    }
    out.where = where;
    return true;
}

bool runCommandOfStep(RunContext& ctx, const StepCommand& command, Failure& failure, int* exitCode)
{
    if (!command.folder.empty()) {
        if (!requireInsideGameFolder(ctx, command.folder, command.where + ".cd", failure.detail))
            return failure.as(FailureKind::Bundle);
        std::error_code error;
        std::filesystem::create_directories(pathFromUtf8(command.folder), error);
    }
    const auto genRoot = ctx.variables.find("gen_root");
    if (!createOutputFolders(ctx, command, genRoot == ctx.variables.end() ? std::string() : genRoot->second,
                             failure.detail))
        return failure.as(FailureKind::Bundle);

    ctx.log.logCommand(command.argv);
    std::string output;
    const int code = runCommand(command.argv, false, command.folder, &output);
    ctx.log.logOutput(output);
    if (code == 0)
        return true;
    if (exitCode)
        *exitCode = code;
    return failure.set(diskFullOr(output),
                       "exit " + std::to_string(code) + ": " + output.substr(0, kDetailOutputLimit));
}

}  // namespace

bool readStepCommands(const nlohmann::json& step, std::string_view where, const Variables& variables,
                      std::vector<StepCommand>& commands, std::string& detail)
{
    commands.clear();
    const nlohmann::json* list = nullptr;
    if (!readBundleArray(step, "steps", where, list, detail))
        return false;
    // No list after a successful read is not an error: the step simply has no commands.
    if (!list)
        return true;
    const std::string listWhere = bundleKeyPath(where, "steps");
    // Sized up front so that readCommand fills each element in place. After a false return the
    // vector holds partly read commands and must not be run.
    commands.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
        if (!readCommand((*list)[i], bundleIndexPath(listWhere, i), variables, commands[i], detail))
            return false;
    return true;
}

bool readStepsOfKind(const nlohmann::json& bundle, std::string_view kind, const Variables& variables,
                     std::vector<std::vector<StepCommand>>& steps, std::string& detail)
{
    steps.clear();
    const nlohmann::json* all = nullptr;
    if (!readBundleArray(bundle, "steps", "", all, detail))
        return false;
    if (!all)
        return true;
    for (std::size_t i = 0; i < all->size(); ++i) {
        const nlohmann::json& step = (*all)[i];
        // The index counts steps of every kind, so a message names the step's real place in the
        // file.
        const std::string where = bundleIndexPath("steps", i);
        if (!step.is_object()) {
            detail = "BUNDLE.json: " + where + " is not an object";
            return false;
        }
        std::string stepKind;
        if (!readBundleString(step, "kind", where, stepKind, detail))
            return false;
        if (stepKind != kind)
            continue;
        // Each step keeps its own inner list, which gives runStepsOfKind a point between steps to
        // check for cancelling.
        steps.emplace_back();
        if (!readStepCommands(step, where, variables, steps.back(), detail))
            return false;
    }
    return true;
}

bool runStepCommands(RunContext& ctx, const std::vector<StepCommand>& commands, Failure& failure, int* exitCode)
{
    for (const StepCommand& command : commands)
        if (!runCommandOfStep(ctx, command, failure, exitCode))
            return false;
    return true;
}

bool runStepsOfKind(RunContext& ctx, const nlohmann::json& bundle, std::string_view kind, Failure& failure,
                    int* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    std::vector<std::vector<StepCommand>> steps;
    if (!readStepsOfKind(bundle, kind, ctx.variables, steps, failure.detail))
        return failure.as(FailureKind::Bundle);
    for (const std::vector<StepCommand>& step : steps) {
        if (ctx.isCancelled())
            return failure.set(FailureKind::Other, "cancelled");
        if (!runStepCommands(ctx, step, failure, exitCode))
            return false;
    }
    return true;
}

}  // namespace vrek::prepare
