#!/usr/bin/env bash
# Disc image containers against the tools players use today, on a 4 GiB image whose 64 MiB
# BOOT.ELF and other files hold data that compresses as game files do (programs and
# documents from this machine, not zeros or noise):
#   identify on a CD CHD        against  chdman verify of the same file  (goal <= 0.1, RSS < 64 MB)
#   identify on a raw CHD       against  chdman verify of the same file  (goal <= 0.1, RSS < 64 MB)
#   identify on a MODE1/2352 BIN/CUE  against  identify on the plain ISO (goal <= 1.2)
#   the plain-ISO copy of each CHD  against  chdman extractraw / extractcd of it
#                               (throughput, goal >= 2x with 8 or more cores)
# Each side is a fresh process; times are the median of RUNS (default 9) after a warm-up.
# Usage: bench/disc_images/run.sh [build-dir] [image-MiB]
# KEEP=folder keeps the images there and reuses them on the next run (making the CHDs
# takes several minutes).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
size_mib=${2:-4096}
runs=${RUNS:-9}
launcher="$build/bin/launcher"
copier="$build/bench/disc_images/bench_disc_copy"
cmake --build "$build" --target launcher titles bench_disc_copy >/dev/null
command -v chdman >/dev/null || { echo "chdman is missing (apt-get install mame-tools)" >&2; exit 1; }

if [ -n "${KEEP:-}" ]; then
  work=$KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

make_images() {
  local root="$work/root" pool="$work/pool"
  rm -rf "$root" && mkdir -p "$root"
  # About 1 GiB of this machine's programs, libraries and documents as the pool of content.
  find /usr/lib /usr/share /usr/bin -type f -size +8k -print0 2>/dev/null | sort -z |
    xargs -0 cat 2>/dev/null | head -c $((1024 * 1048576)) >"$pool" || true
  local pool_mib=$(( $(stat -c %s "$pool") / 1048576 ))
  head -c $((64 * 1048576)) "$pool" >"$root/BOOT.ELF"
  printf 'BOOT2 = cdrom0:\\BOOT.ELF;1\n' >"$root/SYSTEM.CNF"
  # The rest in 256 MiB files, each from its own place in the pool so no two are alike.
  local left=$((size_mib - 64 - 2)) i=0
  while [ "$left" -gt 0 ]; do
    local part=$(( left < 256 ? left : 256 ))
    { tail -c +$(( (i * 97 % pool_mib) * 1048576 + i * 4099 + 1 )) "$pool"; cat "$pool"; } 2>/dev/null |
      head -c $((part * 1048576)) >"$root/DATA$i.BIN" || true
    left=$((left - part)); i=$((i + 1))
  done
  rm -f "$pool"
  rm -f "$work/disc.iso"
  xorriso -no_rc -report_about FAILURE -outdev "$work/disc.iso" -volid BENCH -map "$root" / -commit
  /usr/bin/python3 "$top/bench/disc_images/raw_track.py" "$work/disc.iso" "$work/disc.bin"
  printf 'FILE "disc.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n' >"$work/disc.cue"
  chdman createcd -i "$work/disc.iso" -o "$work/cd.chd" -f >/dev/null 2>&1
  chdman createraw -i "$work/disc.iso" -o "$work/raw.chd" -hs 4096 -us 2048 -f >/dev/null 2>&1
  sha256sum "$root/BOOT.ELF" | cut -d' ' -f1 >"$work/boot.sha256"
  rm -rf "$root"
  touch "$work/made"
}

[ -f "$work/made" ] || make_images
expected=$(cat "$work/boot.sha256")
echo "image: $(du -h --apparent-size "$work/disc.iso" | cut -f1) ISO, boot file 64 MiB;" \
  "CD CHD $(du -h "$work/cd.chd" | cut -f1), raw CHD $(du -h "$work/raw.chd" | cut -f1); $(nproc) cores"

# time_of CMD...: "seconds peak-KiB" of one run (the clock to the millisecond, the peak from
# time(1)), the command's output in $work/out.
time_of() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
  end=$(date +%s%N)
  printf '%s %s\n' "$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')" "$(tail -n 1 "$work/time")"
}
# median_of CMD...: median seconds and the largest peak KiB over the runs, after a warm-up.
median_of() {
  "$@" >/dev/null 2>&1 || true
  local times=() peak=0
  for _ in $(seq "$runs"); do
    read -r t m < <(time_of "$@")
    times+=("$t"); [ "$m" -gt "$peak" ] && peak=$m
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")" "$peak"
}
check_digest() {
  "$launcher" --identify "$1" >"$work/identify" || true
  grep -q "^sha256=$expected\$" "$work/identify" || { echo "identify of $1 gave a wrong digest:" >&2; cat "$work/identify" >&2; exit 1; }
}

for f in cd.chd raw.chd disc.cue disc.iso; do check_digest "$work/$f"; done
read -r t_iso m_iso < <(median_of "$launcher" --identify "$work/disc.iso")
read -r t_cue m_cue < <(median_of "$launcher" --identify "$work/disc.cue")
read -r t_cd m_cd < <(median_of "$launcher" --identify "$work/cd.chd")
read -r t_raw m_raw < <(median_of "$launcher" --identify "$work/raw.chd")
RUNS_SAVED=$runs; runs=1
read -r v_cd _ < <(median_of chdman verify -i "$work/cd.chd")
read -r v_raw _ < <(median_of chdman verify -i "$work/raw.chd")
# The copies, each checked against the ISO and removed; chdman's from the same CHDs.
copy_of() {
  local seconds
  read -r seconds _ < <("$copier" "$1" "$work/copy.iso")
  cmp -s "$work/copy.iso" "$work/disc.iso" || { echo "the copy of $1 differs from the ISO" >&2; exit 1; }
  rm -f "$work/copy.iso"
  echo "$seconds"
}
c_raw=$(copy_of "$work/raw.chd")
c_cd=$(copy_of "$work/cd.chd")
read -r x_raw _ < <(time_of chdman extractraw -i "$work/raw.chd" -o "$work/extract.iso" -f)
rm -f "$work/extract.iso"
read -r x_cd _ < <(time_of chdman extractcd -i "$work/cd.chd" -o "$work/extract.cue" -ob "$work/extract.bin" -f)
rm -f "$work/extract.cue" "$work/extract.bin"
runs=$RUNS_SAVED

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.3f", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '\n%-34s %10s %10s %8s %8s %10s\n' "measure" "ours (s)" "peer (s)" "ratio" "goal" "RSS (MB)"
printf '%-34s %10s %10s %8s %8s %10s\n' "identify CD CHD / chdman verify" "$t_cd" "$v_cd" "$(ratio "$t_cd" "$v_cd")" "<= 0.1" "$(mb "$m_cd")"
printf '%-34s %10s %10s %8s %8s %10s\n' "identify raw CHD / chdman verify" "$t_raw" "$v_raw" "$(ratio "$t_raw" "$v_raw")" "<= 0.1" "$(mb "$m_raw")"
printf '%-34s %10s %10s %8s %8s %10s\n' "identify BIN/CUE / identify ISO" "$t_cue" "$t_iso" "$(ratio "$t_cue" "$t_iso")" "<= 1.2" "$(mb "$m_cue")"
# Throughput: the same disc in both, so the ratio is chdman's time over ours.
printf '%-34s %10s %10s %8s %8s\n' "ISO copy raw CHD / extractraw (x)" "$c_raw" "$x_raw" "$(ratio "$x_raw" "$c_raw")" ">= 2"
printf '%-34s %10s %10s %8s %8s\n' "ISO copy CD CHD / extractcd (x)" "$c_cd" "$x_cd" "$(ratio "$x_cd" "$c_cd")" ">= 2"
echo "cores: $(nproc) (the copy runs one decoder per core)"
