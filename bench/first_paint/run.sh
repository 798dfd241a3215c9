#!/usr/bin/env bash
# Start to first paint of the launcher's window against a bare QMainWindow, both under one
# Xvfb server, runs interleaved; a window opening on the games page and one opening on the
# setup flow. Goal: ratio (launcher / bare window) at most 1.5.
# Usage: bench/first_paint/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
[ -x "$build/bin/bench_bare_window" ] || cmake --build "$build" --target bench_bare_window
exec python3 "$here/first_paint.py" "$build" "${2:-25}"
