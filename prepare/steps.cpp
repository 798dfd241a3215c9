#include "prepare/steps.h"

#include <filesystem>

#include "prepare/bundle_json.h"
#include "prepare/process.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

namespace {

constexpr std::size_t kDetailOutputLimit = 4000;

std::string indexed(std::string_view where, std::size_t index)
{
    return std::string(where) + "[" + std::to_string(index) + "]";
}

// Generators write below gen_root without creating folders themselves.
void createOutputFolders(const std::vector<std::string>& argv, const std::string& genRoot)
{
    if (genRoot.empty())
        return;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].compare(0, genRoot.size(), genRoot) != 0)
            continue;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(argv[i]).parent_path(), error);
    }
}

bool runStepCommand(RunContext& ctx, const nlohmann::json& command, const std::string& where,
                    std::string& detail, int* exitCode)
{
    if (!command.is_object()) {
        detail = "BUNDLE.json: " + where + " is not an object";
        return false;
    }
    std::string folder;
    if (!readExpandedString(command, "cd", where, ctx.variables, folder, detail))
        return false;
    std::vector<std::string> argv;
    if (!readExpandedList(command, "argv", where, ctx.variables, argv, detail))
        return false;
    if (argv.empty()) {
        detail = "BUNDLE.json: " + where + ".argv is empty";
        return false;
    }
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    const auto genRoot = ctx.variables.find("gen_root");
    createOutputFolders(argv, genRoot == ctx.variables.end() ? std::string() : genRoot->second);

    ctx.log.logCommand(argv);
    std::string output;
    const int code = runCommand(argv, false, folder, &output);
    ctx.log.logOutput(output);
    if (code != 0) {
        detail = "exit " + std::to_string(code) + ": " + output.substr(0, kDetailOutputLimit);
        if (exitCode)
            *exitCode = code;
        return false;
    }
    return true;
}

}  // namespace

bool runStep(RunContext& ctx, const nlohmann::json& step, std::string_view where,
             std::string& detail, int* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    const nlohmann::json* commands = nullptr;
    if (!readBundleArray(step, "steps", where, commands, detail))
        return false;
    if (!commands)
        return true;
    const std::string commandsWhere = bundleKeyPath(where, "steps");
    for (std::size_t i = 0; i < commands->size(); ++i)
        if (!runStepCommand(ctx, (*commands)[i], indexed(commandsWhere, i), detail, exitCode))
            return false;
    return true;
}

bool runStepsOfKind(RunContext& ctx, const nlohmann::json& bundle, std::string_view kind,
                    std::string& detail, int* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    const nlohmann::json* steps = nullptr;
    if (!readBundleArray(bundle, "steps", "", steps, detail))
        return false;
    if (!steps)
        return true;
    for (std::size_t i = 0; i < steps->size(); ++i) {
        const nlohmann::json& step = (*steps)[i];
        const std::string where = indexed("steps", i);
        if (!step.is_object()) {
            detail = "BUNDLE.json: " + where + " is not an object";
            return false;
        }
        std::string stepKind;
        if (!readBundleString(step, "kind", where, stepKind, detail))
            return false;
        if (stepKind != kind)
            continue;
        if (ctx.isCancelled()) {
            detail = "cancelled";
            return false;
        }
        if (!runStep(ctx, step, where, detail, exitCode))
            return false;
    }
    return true;
}

}  // namespace vrek::prepare
