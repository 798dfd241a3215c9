#!/usr/bin/env bash
# Sets everything up, builds, and runs every test (unit, end-to-end, fuzzers) through ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
# Warnings are errors in a test run, whatever the build folder was configured with.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -DVREK_WARNINGS_AS_ERRORS=ON "$build" >/dev/null
fi
"$top/tools/setup.sh" "$build"
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 900 "$@"
