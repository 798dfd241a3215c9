#!/usr/bin/env bash
# Runs every benchmark against the build in BUILD_DIR (default: ./build), one after another,
# each printing its ratio against the peer it measures in the same run.
# Usage: bench/run-all.sh [BUILD_DIR]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
failed=()
for script in "$top"/bench/*/run.sh; do
  name=$(basename "$(dirname "$script")")
  printf '\n=== %s\n' "$name"
  bash "$script" "$build" || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  printf '\nBenchmarks that did not finish: %s\n' "${failed[*]}" >&2
  exit 1
fi
