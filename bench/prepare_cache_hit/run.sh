#!/usr/bin/env bash
# Times a headless `launcher --prepare` that the cache answers (the game is already
# prepared from this disc and release) against `openssl dgst -sha256` over the files such
# a run must verify: the two cached archives, the boot file it extracts again from the
# disc, and the installed game program.
#
# The sample release is tiny, so start-up would be all there is to see; the engine
# bundle is therefore padded with PAD_MIB of incompressible data (default 512), as a real
# bundle is large. PAD_MIB=0 measures the sample as it is.
# Usage: bench/prepare_cache_hit/run.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
runs=${2:-5}
pad_mib=${PAD_MIB:-512}
cmake --build "$build" --target launcher titles sample_generators >/dev/null

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
"$top/sample/make-release" "$work/out" --build "$build" >/dev/null
release=$work/out/release
platform=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["platform"])' \
  <(tar -xJOf "$release"/engine-bundle-*.tar.xz --wildcards '*/BUNDLE.json'))

if [ "$pad_mib" -gt 0 ]; then
  # Rebuild the bundle archive with a payload, then its checksums and the index.
  bundle=$(ls "$release"/engine-bundle-*.tar.xz)
  mkdir -p "$work/bundle"
  tar -xJf "$bundle" -C "$work/bundle"
  top_folder=$(ls "$work/bundle")
  head -c "$((pad_mib << 20))" /dev/urandom > "$work/bundle/$top_folder/payload.bin"
  XZ_OPT="-0 -T0" tar -C "$work/bundle" -cJf "$bundle" "$top_folder"
  (cd "$release" && sha256sum engine-bundle-*.tar.xz compiler-*.tar.xz) > "$release/SHA256SUMS"
  python3 "$top/sample/tools/release_files.py" index "$release/releases.json" \
    --release-dir "$release" --platform "$platform" --base-url ""
fi

export LOCALAPPDATA=$work/appdata USERPROFILE=$work/home VREK_LAUNCHER_NO_UPDATE=1 QT_QPA_PLATFORM=offscreen
unset VREK_LAUNCHER_FAKE_PREPARE VREK_LAUNCHER_GAME_FOLDER VREK_LAUNCHER_MANIFEST
game=$work/game
prepare=("$build/bin/launcher" --prepare --iso "$work/out/discs/korvane-sample.iso"
         --folder "$game" --index "$release/releases.json" --json "$work/report.json")
"${prepare[@]}" >/dev/null 2>&1 || { echo "the first preparation failed" >&2; exit 1; }

files=("$game"/cache/downloads/*.tar.xz "$game"/cache/work/*/gen/inputs/BOOT.ELF "$game/korvane")
echo "verified by a cache hit: $(du -cb "${files[@]}" | tail -1 | cut -f1) bytes in ${#files[@]} files"

python3 - "$runs" "$work/report.json" "${#prepare[@]}" "${prepare[@]}" "${files[@]}" <<'PY'
import json, statistics, subprocess, sys, time
runs, report = int(sys.argv[1]), sys.argv[2]
n = int(sys.argv[3])
prepare, files = sys.argv[4:4 + n], sys.argv[4 + n:]
peer = ["openssl", "dgst", "-sha256"] + files

def timed(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

ours, theirs = [], []
for i in range(runs):  # alternate so that both see the same warm cache
    ours.append(timed(prepare))
    theirs.append(timed(peer))
    with open(report) as f:
        r = json.load(f)
    assert r["ok"] and r["cache_hit"], "not a cache hit"
    print("run %d: launcher --prepare %.3f s (pipeline %.3f s), openssl %.3f s"
          % (i + 1, ours[-1], r["total_seconds"], theirs[-1]))
print("best:   launcher %.3f s, openssl %.3f s, ratio %.2f (goal <= 1.3)"
      % (min(ours), min(theirs), min(ours) / min(theirs)))
print("median: launcher %.3f s, openssl %.3f s, ratio %.2f"
      % (statistics.median(ours), statistics.median(theirs),
         statistics.median(ours) / statistics.median(theirs)))
PY
