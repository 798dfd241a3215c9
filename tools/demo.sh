#!/usr/bin/env bash
# The main job on the sample title, from the disc to Play: set up and build, make the
# sample release (discs, engine bundle, compiler, release index), let the launcher say what
# each disc image is, build the game from the disc without a window, build it again (a
# cache hit), then play it and resume from the save state it wrote, and say where
# everything is. The release is served over http on 127.0.0.1 as a real one is served
# from the internet. Each step is one function, called in order by main.
# Usage: tools/demo.sh [build-dir]   (work files go to <build-dir>/demo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
demo=$build/demo
launcher=$build/bin/launcher
game_binary=
server_pid=
base_url=

# The launcher's own data (library, logs) stays in the demo folder, never the user's.
launcher_env=(env -u LOCALAPPDATA "XDG_DATA_HOME=$demo/data" VREK_LAUNCHER_NO_UPDATE=1)

# Disc image and the verdict the launcher must give it.
sample_discs=(
  "korvane-sample.iso supported"
  "korvane-sample.cue supported"
  "korvane-sample.chd supported"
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

# The test suite's small file server, on a port the system picks; stopped when we end.
serve_demo_folder() {
  step "Serving $demo on 127.0.0.1"
  mkdir -p "$demo"
  rm -f "$demo/server.port"
  python3 "$top/tests/support/http_server.py" --root "$demo" --port-file "$demo/server.port" \
    >/dev/null 2>"$demo/server.log" &
  server_pid=$!
  trap stop_serving EXIT
  local tries=0
  until [ -s "$demo/server.port" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$server_pid" 2>/dev/null; then
      echo "The file server did not start (see $demo/server.log)." >&2
      return 1
    fi
    sleep 0.1
  done
  base_url=http://127.0.0.1:$(cat "$demo/server.port")
  echo "  $base_url/"
}

stop_serving() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}

make_release() {
  step "Making the sample release in $demo"
  "$top/sample/make-release" "$demo" --build "$build" --base-url "$base_url/release"
  local folder
  for folder in discs release; do
    echo "  $folder/"
    ls -l "$demo/$folder" | sed 1d | awk '{ printf "    %10s  %s\n", $5, $9 }'
  done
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

# One line about a preparation from its JSON report.
summarise_report() {
  python3 - "$1" <<'EOF_PY'
import json, sys
report = json.load(open(sys.argv[1]))
phases = report.get("phase_seconds") if isinstance(report, dict) else None
phases = phases if isinstance(phases, dict) else {}
print("  ok=%s cache_hit=%s release=%s platform=%s" % (
    report.get("ok"), report.get("cache_hit"), report.get("release_tag"), report.get("platform")))
order = ["index", "download", "unpack", "disc", "generate", "compile", "link", "write"]
ranked = sorted(phases.items(), key=lambda kv: order.index(kv[0]) if kv[0] in order else len(order))
print("  phases: " + ", ".join("%s %.2f s" % (k, v) for k, v in ranked
                               if isinstance(v, (int, float))))
EOF_PY
}

# Runs the headless prepare into $demo/game; the last progress lines and the report follow.
prepare_once() {
  local name=$1 started=$SECONDS
  if ! game_binary=$("${launcher_env[@]}" "$launcher" --prepare \
      --iso "$demo/discs/korvane-sample.iso" --folder "$demo/game" \
      --index "$base_url/release/releases.json" --json "$demo/$name.json" \
      2>"$demo/$name.progress"); then
    sed 's/^/  /' "$demo/$name.progress" >&2
    echo "The game could not be prepared (report: $demo/$name.json)." >&2
    return 1
  fi
  tail -n 3 "$demo/$name.progress" | sed 's/^/  /'
  echo "  $game_binary  ($((SECONDS - started)) s)"
  summarise_report "$demo/$name.json"
}

prepare_game() {
  step "Building the game from the disc without a window (launcher --prepare)"
  rm -rf "$demo/game" "$demo/data"
  prepare_once prepare
  step "Building it again: everything is in the game folder's cache"
  prepare_once prepare-again
}

# The game program started as Play starts it: --iso, --config and --saves from the
# description's run.args, then --state from its resume_args.
play_game() {
  local config=$demo/game/korvane.ini saves state
  saves=$(sed -n 's/^paths\.savestate_dir = //p' "$config")
  step "Playing the game (as Play starts it)"
  "$game_binary" --iso "$demo/discs/korvane-sample.iso" --config "$config" --saves "$saves" \
    | sed 's/^/  /'
  state=$(ls -t "$saves"/*.ps2st | head -n 1)
  step "Resuming from the save state $(basename "$state")"
  "$game_binary" --iso "$demo/discs/korvane-sample.iso" --config "$config" --saves "$saves" \
    --state "$state" | sed 's/^/  /'
}

show_where() {
  step "Where everything is"
  printf '  %-20s %s\n' \
    "disc images" "$demo/discs" \
    "release index" "$base_url/release/releases.json (files in $demo/release)" \
    "game folder" "$demo/game" \
    "game program" "$game_binary" \
    "settings file" "$demo/game/korvane.ini" \
    "prepared record" "$demo/game/prepared.json" \
    "prepare log" "$demo/game/cache/logs/prepare.log" \
    "JSON reports" "$demo/prepare.json, $demo/prepare-again.json" \
    "launcher data" "$demo/data/Korvane (launcher.json, Logs)"
  # The library already holds the prepared disc, so the window opens on its card, ready to Play.
  local window=("${launcher_env[@]}" "$launcher")
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -t 0 ] && [ -t 1 ]; then
    step "Opening the launcher's window on the prepared game (close it to finish)"
    "${window[@]}" --index "$base_url/release/releases.json" || true
  else
    echo "  On a display, the window opens on the prepared game, ready to Play, with:"
    echo "    ${window[*]}"
  fi
}

main() {
  set_up
  serve_demo_folder
  make_release
  identify_discs
  prepare_game
  play_game
  show_where
}

main "$@"
