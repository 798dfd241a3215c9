#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test (fuzzers aside: they carry their own sanitizers). Leaks inside libraries the launcher
# does not own are listed in tests/support/lsan.supp.
# Usage: tools/sanitize.sh [build-dir] [ctest arguments...]   (default build-dir: build-asan)
# A -jN among the ctest arguments also bounds the build, for shared machines.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-asan}
shift || true
jobs=$(nproc)
for arg in "$@"; do
  case $arg in -j[0-9]*) jobs=${arg#-j} ;; esac
done
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVREK_BUILD_FUZZERS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp
cd "$build"
ctest -j "$jobs" --output-on-failure --timeout 900 "$@"
