#pragma once
// What each system's process layer provides to runCommand (process.cpp), which does the
// checks common to all of them first.

#include <atomic>
#include <string>
#include <vector>

#include "prepare/process.h"

namespace vrek::prepare::platform {

// Whether a child could start in `folder`; the system's error text when it could not.
bool canEnterFolder(const std::string& folder, std::string& error);

// Starts argv (not empty) in workingFolder (empty = ours), reads the merged output when
// wanted and waits; the exit code as runCommand reports it. A set `stop` kills the child.
// A null environment is ours.
int spawnAndWait(const std::vector<std::string>& argv, bool searchPath, const std::string& workingFolder,
                 std::string* output, const std::atomic<bool>* stop, const ChildEnvironment* environment = nullptr);

// NAME=VALUE entries of our own environment.
std::vector<std::string> currentEnvironment();

}  // namespace vrek::prepare::platform
