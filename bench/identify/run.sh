#!/usr/bin/env bash
# Builds a 4 GiB sparse ISO 9660 image whose BOOT.ELF is 64 MiB (the largest file that is
# hashed), then times its identification against `openssl dgst -sha256` of the same file.
# Usage: bench/identify/run.sh [build-dir] [image-size]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
size=${2:-4G}
cmake --build "$build" --target bench_identify >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/root/BOOT.ELF"
printf 'BOOT2 = cdrom0:\\BOOT.ELF;1\n' >"$work/root/SYSTEM.CNF"
xorriso -no_rc -report_about FAILURE -outdev "$work/big.iso" -volid BENCH -map "$work/root" / -commit
truncate -s "$size" "$work/big.iso"
echo "image: $(du -h --apparent-size "$work/big.iso" | cut -f1) apparent, $(du -h "$work/big.iso" | cut -f1) on disk; boot file 64 MiB"
"$build/bench/identify/bench_identify" "$work/big.iso" "$work/root/BOOT.ELF" "${RUNS:-9}"
