#!/usr/bin/env python3
"""Starts the launcher under Xvfb over a data folder with discs in several states and
takes a picture of every page in the light and the dark scheme (at two sizes also in German),
then checks the pictures.

window_pictures.py LAUNCHER PICTURE_CHECK SOURCE_DIR OUT_DIR
Exits 77 (skipped) when xvfb-run is not installed."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
PAGES = ["games", "save-states", "settings", "about", "setup", "setup-disc"]
BACKGROUND = {"light": "#f3f4f6", "dark": "#141518"}
# The details sheet covers the window with its panel.
PANEL = {"light": "#ffffff", "dark": "#22242a"}
# The smallest window, a large one and a full-HD one, over a 200-character game folder.
SIZES = {"minimum": (1024, 640), "large": (1560, 960), "full": (1920, 1080)}
# Full screen on a handheld's screen and a television's. Xvfb has no window manager to make
# the window as large as the screen, so the window's own size is the screen's.
FULL_SCREENS = {"deck": (1280, 800), "television": (1920, 1080)}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=2)


def disc_entry(path, status, sha="", reason="", size=1638400, **extra):
    entry = {"path": path, "fingerprint": "BOOT.ELF", "size": size, "status": status,
             "region": "NTSC-U", "region_label": "North American", "id": "KRVN-00001",
             "sha256": sha, "reason": reason}
    entry.update(extra)
    return entry


def long_folder(home, length=200):
    path = os.path.join(home, "Games", "")
    while len(path) < length:
        path += "a-game-folder-with-a-long-name-"
    return path[:length]


def make_data(root, source, launcher, long_path=False):
    discs = os.path.join(root, "discs")
    subprocess.run([os.path.join(source, "sample/discs/make-discs"), discs], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(discs, "BOOT.ELF.sha256")) as f:
        boot = f.read().split()[0]
    with open(os.path.join(source, "titles/korvane-sample.json")) as f:
        title = json.load(f)
    home = os.path.join(root, "home")
    game = long_folder(home) if long_path else os.path.join(home, "Games", "Korvane")
    binary = os.path.join(game, "korvane")
    os.makedirs(game, exist_ok=True)
    with open(binary, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(binary, 0o755)
    target = "linux-x86_64"
    write_json(os.path.join(game, "prepared.json"), {
        "disc_sha256": boot, "disc": os.path.join(discs, "korvane-sample.iso"), "target": target,
        "binary": binary, "launcher_version": "win-test-7", "when": "2026-12-19T20:15:00"})
    other_reason = title["disc"]["alternates"][0]["reason"]
    games = [
        disc_entry(os.path.join(discs, "korvane-sample-other-region.iso"), "other_region",
                   reason=other_reason, region="PAL", region_label="European", id="KRVN-50001"),
        disc_entry(os.path.join(discs, "korvane-sample.iso"), "supported", sha=boot,
                   last_played="2026-12-18T21:40:00", playtime_seconds=5460),
        disc_entry(os.path.join(discs, "korvane-sample-modified.iso"), "modified",
                   reason=title["disc"]["modified_reason"]),
        # A long file name must shorten on its card, not widen the page.
        disc_entry(os.path.join(root, "moved-away-" + "korvane-sample-" * 12 + "copy.iso"),
                   "supported", sha=boot),
    ]
    data = os.path.join(root, "appdata", title.get("app_data_folder") or title["product"])
    write_json(os.path.join(data, "launcher.json"), {
        "game_folder": game, "current_disc": os.path.join(discs, "korvane-sample.iso"),
        "games": games})
    return home


def set_window_size(root, source, width, height, full_screen=False):
    with open(os.path.join(source, "titles/korvane-sample.json")) as f:
        title = json.load(f)
    path = os.path.join(root, "appdata", title.get("app_data_folder") or title["product"], "launcher.json")
    with open(path) as f:
        data = json.load(f)
    data["window"] = {"width": width, "height": height, "page": 0, "fullscreen": full_screen}
    write_json(path, data)


def check_pictures(checker, folder, scheme, size):
    """Runs the checker over every page's picture; True when all are there and sound."""
    files = [os.path.join(folder, page + ".png") for page in PAGES]
    details = os.path.join(folder, "details.png")
    missing = [f for f in files + [details] if not os.path.exists(f)]
    if missing:
        print("no picture:", " ".join(missing))
        return False
    ok = True
    for colour, pictures in ((BACKGROUND[scheme], files), (PANEL[scheme], [details])):
        check = subprocess.run([checker, str(size[0]), str(size[1]), colour] + pictures,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        ok = ok and check.returncode == 0
    return ok


def shoot(launcher, root, home, scheme, out, screen=(1600, 1000), language=None):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    # The language follows the locale: the pictures are English unless one is asked for.
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = {"de": "de_DE.UTF-8"}.get(language, "C.UTF-8")
    env.update({"LOCALAPPDATA": os.path.join(root, "appdata"), "USERPROFILE": home,
                "VREK_LAUNCHER_SCHEME": scheme, "VREK_LAUNCHER_SCREENSHOTS": out,
                "VREK_LAUNCHER_NO_UPDATE": "1", "QT_QPA_PLATFORM": "xcb"})
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % screen, launcher, "--no-update"],
                   env=env, check=True, timeout=120)


def main():
    launcher, checker, source, out = sys.argv[1:5]
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return SKIP
    shutil.rmtree(out, ignore_errors=True)
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as bare:
        home = make_data(root, source, launcher)
        failed = False
        # An empty library shows the invitation instead of cards.
        for scheme in ("light", "dark"):
            folder = os.path.join(out, "empty-" + scheme)
            shoot(launcher, bare, os.path.join(bare, "home"), scheme, folder)
            check = subprocess.run([checker, "1120", "720", BACKGROUND[scheme],
                                    os.path.join(folder, "games.png")],
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
            failed = failed or check.returncode != 0
        for scheme in ("light", "dark"):
            folder = os.path.join(out, scheme)
            shoot(launcher, root, home, scheme, folder)
            failed = not check_pictures(checker, folder, scheme, (1120, 720)) or failed
    with tempfile.TemporaryDirectory() as root:
        home = make_data(root, source, launcher, long_path=True)
        for name, size in SIZES.items():
            for scheme in ("light", "dark"):
                set_window_size(root, source, *size)
                folder = os.path.join(out, name + "-" + scheme)
                # A screen as large as the largest window, which fits its screen and would be shrunk.
                shoot(launcher, root, home, scheme, folder, screen=(1920, 1080))
                failed = not check_pictures(checker, folder, scheme, size) or failed
        # German words are longer: the same sizes in German.
        for name, size in SIZES.items():
            for scheme in ("light", "dark"):
                set_window_size(root, source, *size)
                folder = os.path.join(out, "german-" + name + "-" + scheme)
                shoot(launcher, root, home, scheme, folder, screen=(1920, 1080), language="de")
                failed = not check_pictures(checker, folder, scheme, size) or failed
        for name, size in FULL_SCREENS.items():
            for scheme in ("light", "dark"):
                set_window_size(root, source, *size, full_screen=True)
                folder = os.path.join(out, "full-screen-" + name + "-" + scheme)
                shoot(launcher, root, home, scheme, folder, screen=size)
                failed = not check_pictures(checker, folder, scheme, size) or failed
    print("pictures in", out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
