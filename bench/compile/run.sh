#!/usr/bin/env bash
# The compile phase of the sample bundle with 300 units against `ninja -jJ` building the very
# same commands from a generated build.ninja, J = core count, alternating, best of ROUNDS.
# Goal: makespan ratio (ours / ninja) at most 1.02.
# Usage: bench/compile/run.sh [BUILD_DIR] [SHARDS] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
shards=${2:-300}
rounds=${3:-3}
cmake --build "$build" --target bench_compile sample_generators >/dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/sample/make-release" "$work/release" --shards "$shards" --build "$build" >/dev/null
mkdir -p "$work/run"
"$build/bench/compile/bench_compile" "$work/release" "$work/run" "$(nproc)" "$rounds"
