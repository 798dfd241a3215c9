#!/usr/bin/env bash
# The object cache on the sample with SHARDS shards and its engine update (runtime sources
# and one shard changed), J jobs (default: the core count), ROUNDS rounds: the first build
# against ninja, the update against the first build, and the update against the lower bound
# of its own run. Goals: (a) <= 1.1, (b) <= 0.2, (c) <= 1.05.
# Usage: bench/object_cache/run.sh [BUILD_DIR] [SHARDS] [ROUNDS] [JOBS]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
shards=${2:-300}
rounds=${3:-3}
jobs=${4:-$(nproc)}
command -v ccache >/dev/null || { echo "object_cache: ccache is not installed" >&2; exit 1; }
cmake --build "$build" --target bench_object_cache sample_generators >/dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/sample/make-release" "$work/base" --shards "$shards" --build "$build" >/dev/null
"$top/sample/make-release" "$work/update" --shards "$shards" --build "$build" --engine-update >/dev/null
mkdir -p "$work/run"
"$build/bench/object_cache/bench_object_cache" "$work/base" "$work/update" "$work/run" "$jobs" "$rounds"
