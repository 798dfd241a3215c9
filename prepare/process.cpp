/*
 * Does the checks and text work around starting a child that do not depend on the system. Both
 * runCommand overloads go through runWith, which turns away an empty program or a folder that
 * cannot be entered before platform::spawnAndWait starts anything. The other public functions work
 * on text alone: childEnvironmentEntries and windowsCommandLine give the platform layers the
 * child's variables and its command line.
 */
#include "prepare/process.h"

#include "prepare/process_platform.h"

#include <algorithm>

namespace vrek::prepare {

namespace {

bool needsWindowsQuotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

}  // namespace

namespace {

int runWith(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
            std::string* output, const std::atomic<bool>* stop, const ChildEnvironment* environment)
{
    // Cleared before the checks, so a start that fails early leaves no text from a previous run.
    if (output)
        output->clear();
    if (argv.empty() || argv.front().empty())
        return -1;
    std::string enterError;
    if (!workingFolder.empty() && !platform::canEnterFolder(workingFolder, enterError)) {
        if (output)
            *output = "cannot enter " + workingFolder + ": " + enterError;
        return -1;
    }
    return platform::spawnAndWait(argv, searchPath, workingFolder, output, stop, environment);
}

std::string upper(std::string text)
{
    // Changes ASCII letters only; the bytes of other UTF-8 characters stay, so names that differ
    // in the case of such a letter count as different.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string nameOf(const std::string& entry, bool ignoreCase)
{
    const std::string name = entry.substr(0, entry.find('='));
    return ignoreCase ? upper(name) : name;
}

}  // namespace

int runCommand(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
               std::string* output, const std::atomic<bool>* stop)
{
    return runWith(argv, searchPath, workingFolder, output, stop, nullptr);
}

int runCommand(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
               std::string* output, const ChildEnvironment& environment)
{
    return runWith(argv, searchPath, workingFolder, output, nullptr, &environment);
}

std::vector<std::string> childEnvironmentEntries(const std::vector<std::string>& current,
                                                 const ChildEnvironment& changes, bool ignoreCase)
{
    std::vector<std::string> replaced;
    for (const std::string& entry : changes.added)
        replaced.push_back(nameOf(entry, ignoreCase));
    std::vector<std::string> entries;
    for (const std::string& entry : current) {
        const std::string name = nameOf(entry, ignoreCase);
        bool dropped = std::find(replaced.begin(), replaced.end(), name) != replaced.end();
        // An empty prefix matches every name and so drops all of `current`.
        for (const std::string& prefix : changes.removedPrefixes)
            dropped = dropped || name.rfind(ignoreCase ? upper(prefix) : prefix, 0) == 0;
        if (!dropped)
            entries.push_back(entry);
    }
    // The prefixes do not apply to added entries: removing QT_ and adding QT_A=1 leaves QT_A=1 in
    // the result.
    entries.insert(entries.end(), changes.added.begin(), changes.added.end());
    return entries;
}

std::string withoutFinalLineBreaks(const std::string& output)
{
    const std::size_t end = output.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : output.substr(0, end + 1);
}

std::string quoteWindowsArgument(const std::string& argument)
{
    if (!needsWindowsQuotes(argument))
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are only special right before a quote: double them there.
        const std::size_t copies = c == '"' ? backslashes * 2 + 1 : backslashes;
        // For one backslash before a quote, copies is 1 * 2 + 1 = 3: two stand for the backslash,
        // the third escapes the quote.
        quoted.append(copies, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string windowsCommandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i)
            line += ' ';
        line += quoteWindowsArgument(argv[i]);
    }
    return line;
}

}  // namespace vrek::prepare
