#pragma once
// The one way the pipeline runs a program: null input, stdout and stderr merged into one
// captured text (or the launcher's own streams when no output is wanted), nothing else
// inherited, the working folder set for the child only.

#include <atomic>
#include <string>
#include <vector>

namespace vrek::prepare {

// Exit code: -1 not started (or workingFolder not enterable: *output then reads
// "cannot enter <folder>: <error>"), -2 ended abnormally (a signal), else the low 8 bits.
// searchPath looks argv[0] up on PATH as a shell would; without it argv[0] is a path.
// workingFolder empty = the launcher's current folder. Safe to call from several threads.
// When `stop` is given and becomes true while the child runs, the child is killed within
// about a tenth of a second (the exit code is then -2).
int runCommand(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
               std::string* output, const std::atomic<bool>* stop = nullptr);

// How one child's environment differs from the launcher's: every variable whose name
// begins with one of `removedPrefixes` is left out (names compared without case on
// Windows), then every NAME=VALUE of `added` is set, replacing a variable of that name.
struct ChildEnvironment {
    std::vector<std::string> removedPrefixes;
    std::vector<std::string> added;
};

// The same with that environment.
int runCommand(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
               std::string* output, const ChildEnvironment& environment);

// The NAME=VALUE entries a child gets from `current` under `changes`. Pure, so that the
// Windows rules stay testable everywhere.
std::vector<std::string> childEnvironmentEntries(const std::vector<std::string>& current,
                                                 const ChildEnvironment& changes, bool ignoreCase);

// Captured output without its final line breaks, for one-line failure details.
std::string withoutFinalLineBreaks(const std::string& output);

// Windows command-line quoting (the C runtime's splitting rules), UTF-8 in and out; the
// Windows process layer converts the result to UTF-16.
std::string quoteWindowsArgument(const std::string& argument);
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace vrek::prepare
