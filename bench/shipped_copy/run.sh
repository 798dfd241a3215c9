#!/usr/bin/env bash
# Lays out a 1 GiB shipped game folder of mixed file sizes (a few large archives, many
# middle-sized and small files, a deep tree), then times ShippedGameRunner's copy of it
# against `cp -r` in the same run.
# Usage: bench/shipped_copy/run.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
runs=${2:-3}
cmake --build "$build" --target bench_shipped_copy >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game=$work/game
mkdir -p "$game"

python3 - "$game" <<'PY'
import os, sys
root = sys.argv[1]
block = os.urandom(1 << 20)
def write(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        while size > 0:
            n = min(size, len(block))
            f.write(block[:n])
            size -= n
# 4 x 128 MiB, 256 x 1 MiB, 3072 x 64 KiB, 8192 x 4 KiB, 2048 empty-ish: about 1 GiB
for i in range(4):
    write(f"{root}/data/pack{i}.bin", 128 << 20)
for i in range(256):
    write(f"{root}/title/media/m{i:03}.bin", 1 << 20)
for i in range(3072):
    write(f"{root}/game/d{i % 32:02}/f{i:04}.bin", 64 << 10)
for i in range(8192):
    write(f"{root}/prelude/a{i % 64:02}/b{i % 7}/s{i:04}.h", 4 << 10)
for i in range(2048):
    write(f"{root}/tiny/t{i:04}.txt", i % 100)
write(f"{root}/korvane", 8 << 20)
os.chmod(f"{root}/korvane", 0o755)
write(f"{root}/korvane.ini", 100)
PY
echo "shipped folder: $(du -sh "$game" | cut -f1), $(find "$game" -type f | wc -l) files"
"$build/bench/shipped_copy/bench_shipped_copy" "$game" "$work" "$runs"
