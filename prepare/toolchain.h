#pragma once
// Finds the compiler driver, archiver tools and sysroot in the unpacked toolchain, proves
// the driver runs, and sets the variables cxx, ar, ranlib, lib and sysroot.

#include <string>

#include "prepare/failure.h"

namespace vrek::prepare {

class RunContext;

// ".exe" on Windows, else empty.
const char* executableSuffix();

// Reads result.compiler_dir, result.bundle_dir and request.sysroot; writes
// result.compiler_dir (when moved down), result.compiler_driver, result.sysroot and the
// variables.
bool discoverToolchain(RunContext& ctx, Failure& failure);

}  // namespace vrek::prepare
