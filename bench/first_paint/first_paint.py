#!/usr/bin/env python3
"""Start-to-first-paint of the launcher against a bare QMainWindow, both under one Xvfb
server, runs interleaved. Prints the fastest and the median runs and their ratios (goal: at most 1.5).

first_paint.py BUILD_DIR [RUNS] (bench/first_paint/run.sh finds the build folder)"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def time_to_paint(program, env):
    start = time.monotonic()
    child = subprocess.Popen([program, "--no-update"] if program.endswith("launcher") else [program],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = child.stdout.readline()
    elapsed = time.monotonic() - start
    child.wait(timeout=30)
    if line.strip() != "painted":
        raise RuntimeError(program + " did not report its first paint")
    return elapsed


def library(root, ready):
    """A data folder with a game folder and a few discs, so that the games page has cards;
    with ready, the first disc's game is prepared and the window opens on the games page,
    otherwise on the setup page (a first start)."""
    with open(os.path.join(SOURCE, "titles/korvane-sample.json")) as f:
        title = json.load(f)
    data = os.path.join(root, "appdata", title.get("app_data_folder") or title["product"])
    os.makedirs(data)
    discs = []
    for name in ("korvane.iso", "korvane-eu.iso", "backup.iso"):
        path = os.path.join(root, name)
        with open(path, "wb") as f:
            f.write(b"\0" * 4096)
        discs.append({"path": path, "status": "supported", "sha256": "0" * 64, "size": 4096})
    game = os.path.join(root, "game")
    os.makedirs(game)
    if ready:
        binary = os.path.join(game, "korvane")
        with open(binary, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(binary, 0o755)
        with open(os.path.join(game, "prepared.json"), "w") as f:
            json.dump({"disc_sha256": "0" * 64, "disc": discs[0]["path"], "target": "linux-x86_64",
                       "binary": binary, "launcher_version": "win-test-7",
                       "when": "2026-12-20T20:00:00"}, f)
    with open(os.path.join(data, "launcher.json"), "w") as f:
        json.dump({"game_folder": game, "games": discs}, f)


def inner(build, runs):
    for ready, scenario in ((True, "games page, game ready"), (False, "setup page, first start")):
        measure(build, runs, ready, scenario)


def measure(build, runs, ready, scenario):
    launcher = os.path.join(build, "bin", "launcher")
    bare = os.path.join(build, "bin", "bench_bare_window")
    with tempfile.TemporaryDirectory() as root:
        library(root, ready)
        env = dict(os.environ, VREK_LAUNCHER_FIRST_PAINT="1", LOCALAPPDATA=os.path.join(root, "appdata"),
                   USERPROFILE=os.path.join(root, "home"), VREK_LAUNCHER_NO_UPDATE="1",
                   QT_QPA_PLATFORM="xcb")
        times = {"launcher": [], "bare": []}
        time_to_paint(launcher, env)  # warm the file cache for both
        time_to_paint(bare, env)
        for _ in range(runs):
            times["launcher"].append(time_to_paint(launcher, env))
            times["bare"].append(time_to_paint(bare, env))
    # The fastest run is the least disturbed by other work on the machine; the median is
    # printed beside it.
    for label, pick in (("fastest", min), ("median", statistics.median)):
        ours = pick(times["launcher"])
        peer = pick(times["bare"])
        print(f"first paint ({scenario}), {label} of {runs}: launcher {ours * 1000:.1f} ms, "
              f"bare QMainWindow {peer * 1000:.1f} ms, ratio {ours / peer:.2f} (goal <= 1.5)")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--inner":
        inner(sys.argv[2], int(sys.argv[3]))
        return 0
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 2
    build = os.path.abspath(sys.argv[1])
    runs = sys.argv[2] if len(sys.argv) > 2 else "25"
    return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable,
                            os.path.abspath(__file__), "--inner", build, runs])


if __name__ == "__main__":
    sys.exit(main())
