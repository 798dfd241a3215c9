#!/usr/bin/env bash
# A cache-hit re-run of the pipeline on the sample release against `openssl dgst -sha256`
# over the two archives and the binary plus the extract step, alternating, best of ROUNDS.
# Goal: time ratio (re-run / peer) at most 1.2.
#
# Runs twice: on the sample as made (archives of a few hundred KiB, so fixed costs such as
# the compiler probe dominate), and with the archives grown to a real release's size
# (bundle +BUNDLE_PAD MiB, compiler +COMPILER_PAD MiB of xz stream padding, which keeps
# them valid archives; the index and SHA256SUMS are rewritten to match).
# Usage: bench/cache_hit/run.sh [BUILD_DIR] [SHARDS] [ROUNDS] [BUNDLE_PAD] [COMPILER_PAD]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
shards=${2:-300}
rounds=${3:-10}
bundle_pad=${4:-128}
compiler_pad=${5:-384}
cmake --build "$build" --target bench_cache_hit sample_generators >/dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/sample/make-release" "$work/release" --shards "$shards" --build "$build" >/dev/null

echo "== sample release as made"
mkdir -p "$work/run"
"$build/bench/cache_hit/bench_cache_hit" "$work/release" "$work/run" "$rounds"

echo "== archives grown by $bundle_pad MiB and $compiler_pad MiB"
rel=$work/release/release
head -c "$((bundle_pad * 1048576))" /dev/zero >> "$rel"/engine-bundle-*.tar.xz
head -c "$((compiler_pad * 1048576))" /dev/zero >> "$rel"/compiler-*.tar.xz
python3 - "$rel" <<'PY'
import hashlib, json, os, sys
rel = sys.argv[1]
def digest(name):
    h = hashlib.sha256()
    with open(os.path.join(rel, name), 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()
names = [n for n in os.listdir(rel) if n.endswith('.tar.xz')]
sums = {n: digest(n) for n in names}
index_path = os.path.join(rel, 'releases.json')
index = json.load(open(index_path))
for release in index:
    for asset in release.get('assets', []):
        if asset.get('name') in sums:
            asset['size'] = os.path.getsize(os.path.join(rel, asset['name']))
            asset['digest'] = 'sha256:' + sums[asset['name']]
json.dump(index, open(index_path, 'w'), indent=2)
with open(os.path.join(rel, 'SHA256SUMS'), 'w') as f:
    for n in sorted(names):
        f.write(f"{sums[n]}  {n}\n")
PY
rm -rf "$work/run" && mkdir -p "$work/run"
"$build/bench/cache_hit/bench_cache_hit" "$work/release" "$work/run" "$rounds"
