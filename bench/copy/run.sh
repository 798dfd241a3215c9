#!/usr/bin/env bash
# downloadFile of a plain path against `cp` on the same 1 GiB file (source in the page
# cache, destination removed before each run, best of 3 each, the write-back included
# through a final sync in both timings). Goal: ratio (cp time / our time) at least 0.9.
# Usage: bench/copy/run.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
. "$(dirname "$0")/../common.sh"
bench_setup bench_copy 1024 "$@"
source="$work/source.bin"
warm_random_file "$source"

seconds_of() {  # command... -> elapsed seconds including sync of the destination
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  sync "$work/dest.bin"
  end=$(date +%s.%N)
  python3 -c "print($end - $start)"
}

best_cp=1e30
best_ours=1e30
for _ in 1 2 3; do
  rm -f "$work/dest.bin"
  t=$(seconds_of cp "$source" "$work/dest.bin")
  best_cp=$(python3 -c "print(min($best_cp, $t))")
  rm -f "$work/dest.bin"
  t=$(seconds_of "$program" "$source" "$work/dest.bin" 1)
  best_ours=$(python3 -c "print(min($best_ours, $t))")
  cmp -s "$source" "$work/dest.bin" || { echo "copy differs"; exit 1; }
done

python3 - "$size_mib" "$best_cp" "$best_ours" <<'PY'
import sys
mib, cp, ours = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
gb = mib * 1048576 / 1e9
print(f"file: {mib} MiB")
print(f"cp:                    {cp:.3f} s ({gb / cp:.2f} GB/s)")
print(f"downloadFile (local):  {ours:.3f} s ({gb / ours:.2f} GB/s)")
print(f"ratio downloadFile/cp throughput: {cp / ours:.2f} (goal >= 0.9)")
PY
