#!/usr/bin/env bash
# The main job on the sample title: set up and build, make the sample discs, and let the
# launcher say what each disc image is. Each step is one function; later steps go after
# identify_discs in main.
# Usage: tools/demo.sh [build-dir]   (work files go to <build-dir>/demo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
demo=$build/demo
launcher=$build/bin/launcher

# Disc image and the verdict the launcher must give it.
sample_discs=(
  "korvane-sample.iso supported"
  "korvane-sample-other-region.iso other_region"
  "korvane-sample-modified.iso modified"
  "korvane-sample-no-system-cnf.iso modified"
  "korvane-sample-truncated.iso modified"
  "another-game.iso not_the_game"
  "not-a-disc.iso not_a_disc"
)

step() { printf '\n== %s\n' "$*"; }

set_up() {
  step "Setting up and building in $build"
  "$top/tools/setup.sh" "$build"
}

make_discs() {
  step "Making the sample discs in $demo/discs"
  rm -rf "$demo/discs"
  "$top/sample/discs/make-discs" "$demo/discs"
  ls -l "$demo/discs" | sed 1d | awk '{ printf "  %10s  %s\n", $5, $9 }'
}

# Prints "name verdict detail" for one image, from the launcher's seven identify lines.
identify_one() {
  local image=$1 out status region id reason
  out=$("$launcher" --identify "$image" || true)
  status=$(sed -n 's/^status=//p' <<<"$out")
  region=$(sed -n 's/^region=//p' <<<"$out")
  id=$(sed -n 's/^id=//p' <<<"$out")
  reason=$(sed -n 's/^reason=//p' <<<"$out")
  if [ "$status" = supported ]; then
    printf '%s\n' "$status" "ready to prepare: $region $id, $(sed -n 's/^sha256=//p' <<<"$out" | cut -c1-16)…"
  else
    printf '%s\n' "$status" "$reason"
  fi
}

identify_discs() {
  step "Identifying each disc image by its content"
  local failures=0 entry name expected result status detail
  for entry in "${sample_discs[@]}"; do
    read -r name expected <<<"$entry"
    result=$(identify_one "$demo/discs/$name")
    status=$(sed -n 1p <<<"$result")
    detail=$(sed -n 2p <<<"$result")
    local mark=ok
    if [ "$status" != "$expected" ]; then
      mark="UNEXPECTED (wanted $expected)"
      failures=$((failures + 1))
    fi
    printf '  %-34s %-13s %s\n' "$name" "$status" "$mark"
    printf '      %s\n' "$detail" | fold -s -w 100 | sed '2,$s/^/      /'
  done
  if [ "$failures" -gt 0 ]; then
    echo "$failures disc image(s) were not judged as expected." >&2
    return 1
  fi
  echo "Every sample disc was judged as expected."
}

main() {
  set_up
  make_discs
  identify_discs
}

main "$@"
