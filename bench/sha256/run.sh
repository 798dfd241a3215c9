#!/usr/bin/env bash
# sha256File against `openssl dgst -sha256` on the same 1 GiB file (page cache warm for
# both, alternating, best of 5 each). Goal: ratio (openssl time / our time) at least 1.0.
# Usage: bench/sha256/run.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
. "$(dirname "$0")/../common.sh"
bench_setup bench_sha256 1024 "$@"
file="$work/data.bin"
warm_random_file "$file"

# Alternate the two so that a change of clock speed or a busy neighbour hits both alike.
best_openssl=1e30
best_ours=1e30
expected=""
for _ in 1 2 3 4 5; do
  start=$(date +%s.%N)
  expected=$(openssl dgst -sha256 -r "$file" | cut -d' ' -f1)
  end=$(date +%s.%N)
  best_openssl=$(python3 -c "print(min($best_openssl, $end - $start))")
  read -r ours seconds < <("$program" "$file" auto 1)
  [ "$ours" = "$expected" ] || { echo "digest mismatch: $ours != $expected"; exit 1; }
  best_ours=$(python3 -c "print(min($best_ours, $seconds))")
done
read -r portable portable_seconds < <("$program" "$file" portable 1)
[ "$portable" = "$expected" ] || { echo "portable digest mismatch"; exit 1; }

python3 - "$size_mib" "$best_openssl" "$best_ours" "$portable_seconds" <<'PY'
import sys
mib, openssl, ours, portable = int(sys.argv[1]), *map(float, sys.argv[2:])
gb = mib * 1048576 / 1e9
print(f"file: {mib} MiB")
print(f"openssl dgst -sha256: {openssl:.3f} s ({gb / openssl:.2f} GB/s)")
print(f"sha256File (auto):    {ours:.3f} s ({gb / ours:.2f} GB/s)")
print(f"sha256File (portable):{portable:.3f} s ({gb / portable:.2f} GB/s)")
print(f"ratio sha256File/openssl throughput: {openssl / ours:.2f} (goal >= 1.0)")
PY
