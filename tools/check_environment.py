#!/usr/bin/env python3
"""Fails when code below the entry reads the environment outside the allowed places.

The entry reads the launcher's own variables once, into the launch options that travel down;
everything below takes its configuration from what it is handed. The few files that read the
system's own environment where it is used are listed with their reason.
"""
import pathlib
import re
import sys

FOLDERS = ["prepare", "description", "disc", "runners", "library", "update", "app", "ui", "entry"]
READS = re.compile(r"\b(?:secure_getenv|getenv|qgetenv|qEnvironmentVariable\w*|environ)\b"
                   r"|QProcessEnvironment::systemEnvironment")

# A folder (ending in "/") or one file, and why it may read the environment.
ALLOWED = {
    "entry/": "the entry reads the launcher's variables once, into the launch options",
    "library/launcher_data.cpp": "the system's data and home folders, where the data folder is named",
    "library/game_folder.cpp": "the system's home folder, for the default game folder",
    "prepare/object_cache.cpp": "PATH: a program is looked for as the system looks for it",
    "prepare/process_posix.cpp": "children inherit the environment, less the object cache's variables",
    "runners/process_runner.cpp": "the game inherits the launcher's environment",
    "update/platform_update.cpp": "SystemRoot: where the system's own tar.exe lives",
}


def allowed(relative):
    return any(relative == place or (place.endswith("/") and relative.startswith(place)) for place in ALLOWED)


def code_of(line):
    """The line without a trailing // comment (good enough: no string here holds "//")."""
    return line.split("//", 1)[0]


def problems(root):
    for folder in FOLDERS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            relative = source.relative_to(root).as_posix()
            if allowed(relative):
                continue
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = READS.search(code_of(line))
                if match:
                    yield f"{relative}:{number}: reads the environment ({match.group(0)}); take it from the options"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} environment read(s) below the entry; the entry reads the launcher's variables "
              "into LaunchOptions and passes them on")
        return 1
    print("no environment read below the entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
