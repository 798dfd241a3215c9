#!/usr/bin/env bash
# The update archive's digest check (the updater's fileSha256Hex) and QCryptographicHash against
# `openssl dgst -sha256` on the same file (page cache warm, best of 3 each).
# Then the check of a signed archive, digest and signature, on a sparse file 8 times as large.
# Usage: bench/update_digest/run.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
. "$(dirname "$0")/../common.sh"
bench_setup bench_update_digest 512 "$@"
file="$work/update.zip"
warm_random_file "$file"

best_openssl=1e30
for _ in 1 2 3; do
  start=$(date +%s.%N)
  expected=$(openssl dgst -sha256 -r "$file" | cut -d' ' -f1)
  end=$(date +%s.%N)
  best_openssl=$(python3 -c "print(min($best_openssl, $end - $start))")
done
"$program" "$file" 3 | python3 -c '
import sys
mib, openssl, expected = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
gb = mib * 1048576 / 1e9
print(f"file: {mib} MiB; openssl dgst -sha256: {openssl:.3f} s ({gb / openssl:.2f} GB/s)")
for line in sys.stdin:
    name, digest, seconds = line.split()
    seconds = float(seconds)
    assert digest == expected, name + " digest mismatch"
    print(f"{name:11s} {seconds:.3f} s ({gb / seconds:.2f} GB/s), ratio against openssl {openssl / seconds:.2f}")
' "$size_mib" "$best_openssl" "$expected"

# The whole check of a signed archive (digest and prehashed signature) on a sparse file:
# each hash read by itself, against both taken in one read.
sparse="$work/sparse.zip"
truncate -s "$((size_mib * 8))M" "$sparse"
"$program" "$sparse" 3 verify | python3 -c '
import sys
mib = int(sys.argv[1])
times, digests = {}, set()
for line in sys.stdin:
    name, digest, seconds = line.split()
    times[name] = float(seconds)
    digests.add(digest)
assert len(digests) == 1 and "unverified" not in digests, "the two checks disagree"
print(f"signed sparse archive: {mib} MiB")
for name, seconds in times.items():
    print(f"{name:11s} {seconds:.3f} s ({mib * 1048576 / 1e9 / seconds:.2f} GB/s)")
share = times["one-pass"] / times["separate"] * 100
print(f"one pass takes {share:.0f}% of the time of separate reads")
' "$((size_mib * 8))"
