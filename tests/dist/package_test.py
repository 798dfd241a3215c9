#!/usr/bin/env python3
"""The installed launcher, as a desktop program and as a Debian package.

package_test.py desktop FILE       desktop-file-validate on the desktop entry
package_test.py metainfo FILE      appstreamcli validate --no-net --pedantic on the AppStream
                                   metainfo: no issue at all but the two named in
                                   TOLERATED_METAINFO_ISSUES
package_test.py deb BUILD SOURCE   cpack makes the .deb; dpkg -x unpacks it into a temporary
                                   root; the launcher from there identifies the sample disc and,
                                   started the way "Open with" starts it, opens that disc

Exits 77 (skipped) with a line saying what is missing when a tool is not installed.
"""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

APP_ID = "io.github.korvane.KorvaneLauncher"
SKIP = 77


def need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + ", ".join(missing) + " (tools/setup.sh installs them)")
        sys.exit(SKIP)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                            timeout=120, **kwargs)
    if result.returncode != 0:
        print("$ " + " ".join(command))
        print(result.stdout + result.stderr)
    return result


def validate(tool_command):
    need(tool_command[0])
    result = run(tool_command)
    print(result.stdout + result.stderr)
    return 0 if result.returncode == 0 else 1


# Issues of `appstreamcli validate --pedantic` that the metainfo keeps on purpose.
TOLERATED_METAINFO_ISSUES = {
    # The component id is what installed systems and software centres know the launcher by.
    ("cid-contains-uppercase-letter", APP_ID),
    # <developer id=...> replaced <developer_name> in AppStream 1.0; older validators
    # (Debian 12's 0.16) do not know the tag yet.
    ("unknown-tag", "developer"),
}


def validate_metainfo(path):
    """--pedantic, and every issue it names must be a tolerated one."""
    need("appstreamcli")
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", path])
    print(result.stdout + result.stderr)
    if result.returncode != 0:
        return 1
    lines = result.stdout.splitlines()
    issues = []
    for i, line in enumerate(lines):
        # "P: <id>:<line>: <tag> [<hint>]" or the hint on the line below
        if len(line) > 2 and line[1] == ":" and line[0] in "EWIP":
            words = line[3:].rsplit(": ", 1)[-1].split(None, 1)
            tag = words[0] if words else ""
            hint = words[1].strip() if len(words) > 1 else ""
            if not hint and i + 1 < len(lines) and lines[i + 1].startswith(" "):
                hint = lines[i + 1].strip()
            issues.append((tag, hint))
    unexpected = [issue for issue in issues if issue not in TOLERATED_METAINFO_ISSUES]
    if unexpected:
        return fail("metainfo issues: " + ", ".join(tag + " " + hint for tag, hint in unexpected))
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    if "<developer_name>" in text or "<releases>" not in text:
        return fail("the metainfo needs <developer id=...> instead of <developer_name>, and <releases>")
    return 0


def fail(text):
    print("FAIL: " + text)
    return 1


def quiet_environment(root):
    """No display, no description from elsewhere, the launcher's data below root."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VREK_LAUNCHER_MANIFEST",
                          "VREK_LAUNCHER_GAME_FOLDER", "VREK_LAUNCHER_FAKE_PREPARE")}
    env.update(LOCALAPPDATA=os.path.join(root, "data"), USERPROFILE=os.path.join(root, "home"),
               VREK_LAUNCHER_NO_UPDATE="1")
    return env


def open_with_command(desktop_file, launcher, disc):
    """The Exec line as a file manager runs it for one file."""
    with open(desktop_file, encoding="utf-8") as entry:
        exec_line = next(line.split("=", 1)[1].strip() for line in entry if line.startswith("Exec="))
    words = shlex.split(exec_line)
    if words[0] != "launcher":
        raise ValueError("Exec does not start the launcher: " + exec_line)
    return [launcher] + [word.replace("%f", disc) for word in words[1:]]


def check_mime_association(applications):
    if shutil.which("update-desktop-database") is None:
        print("note: update-desktop-database not installed, association not checked")
        return True
    if run(["update-desktop-database", applications]).returncode != 0:
        return False
    with open(os.path.join(applications, "mimeinfo.cache"), encoding="utf-8") as cache:
        lines = cache.read().splitlines()
    for mime in ("application/x-cd-image", "application/x-iso9660-image", "application/x-cue", "application/x-mame-chd",
                 "application/x-compressed-iso"):
        if not any(line.startswith(mime + "=") and APP_ID + ".desktop" in line for line in lines):
            print("no association for " + mime)
            return False
    return True


def package(build, source):
    need("cpack", "dpkg-deb", "dpkg-shlibdeps", "xorriso")
    with tempfile.TemporaryDirectory() as work:
        result = run(["cpack", "-G", "DEB", "-B", os.path.join(work, "pkg"),
                      "--config", os.path.join(build, "CPackConfig.cmake")])
        if result.returncode != 0:
            return fail("cpack failed")
        debs = [name for name in os.listdir(os.path.join(work, "pkg")) if name.endswith(".deb")]
        if len(debs) != 1:
            return fail("expected one .deb, found " + repr(debs))
        deb = os.path.join(work, "pkg", debs[0])
        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
        if "libqt6widgets6" not in depends or "curl" not in depends:
            return fail("Depends lacks Qt or curl: " + depends)

        root = os.path.join(work, "root")
        if run(["dpkg", "-x", deb, root]).returncode != 0:
            return fail("dpkg -x failed")
        launcher = os.path.join(root, "usr/bin/launcher")
        for path in (launcher, "usr/share/applications/" + APP_ID + ".desktop",
                     "usr/share/icons/hicolor/scalable/apps/" + APP_ID + ".svg",
                     "usr/share/metainfo/" + APP_ID + ".metainfo.xml",
                     "usr/share/korvane-launcher/titles/korvane-sample.json"):
            if not os.path.isfile(os.path.join(root, path)):
                return fail("the package lacks " + path)

        discs = os.path.join(work, "discs")
        if run([os.path.join(source, "sample/discs/make-discs"), discs]).returncode != 0:
            return fail("the sample discs could not be made")
        disc = os.path.join(discs, "korvane-sample.iso")
        env = quiet_environment(work)
        identified = run([launcher, "--identify", disc], env=env, cwd=work)
        if identified.returncode != 0 or "status=supported" not in identified.stdout:
            return fail("--identify from the package: " + identified.stdout + identified.stderr)

        # "Open with": the window opens on the setup page for the disc, which adds it to the
        # library and makes it the current disc; it quits once it has painted.
        applications = os.path.join(root, "usr/share/applications")
        command = open_with_command(os.path.join(applications, APP_ID + ".desktop"), launcher, disc)
        opened = run(command, env=dict(env, QT_QPA_PLATFORM="offscreen", VREK_LAUNCHER_FIRST_PAINT="1"),
                     cwd=work)
        if opened.returncode != 0 or opened.stdout.strip() != "painted":
            return fail("the launcher did not open from the desktop entry")
        with open(os.path.join(work, "data/Korvane/launcher.json"), encoding="utf-8") as data:
            saved = json.load(data)
        if saved.get("current_disc") != disc:
            return fail("the disc was not opened: " + json.dumps(saved))
        if not check_mime_association(applications):
            return fail("the desktop entry is not offered for disc images")
    print("the package installs, finds its description and opens a disc from its desktop entry")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "desktop":
        return validate(["desktop-file-validate", sys.argv[2]])
    if len(sys.argv) == 3 and sys.argv[1] == "metainfo":
        return validate_metainfo(sys.argv[2])
    if len(sys.argv) == 4 and sys.argv[1] == "deb":
        return package(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
