#!/usr/bin/env python3
"""Fails on an include that goes up or sideways against the layer order.

A source folder may include its own headers and those of the folders below it; inside ui/
the theme sits below the widgets, the widgets below the pages, and the window pieces at
ui/'s top level above them all. The pipeline includes no Qt header at all.
"""
import pathlib
import re
import sys

LAYERS = ["prepare", "description", "disc", "runners", "library", "update", "app", "ui", "entry"]
UI_ROOMS = ["ui/theme", "ui/widgets", "ui/pages", "ui"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def place(path):
    """(layer rank, room rank inside ui) of a path relative to the source root."""
    parts = pathlib.PurePosixPath(path).parts
    if not parts or parts[0] not in LAYERS:
        return None
    room = 0
    if parts[0] == "ui":
        folder = "/".join(parts[:2]) if len(parts) > 2 else "ui"
        room = UI_ROOMS.index(folder) if folder in UI_ROOMS else len(UI_ROOMS) - 1
    return LAYERS.index(parts[0]), room


def problems(root):
    for layer in LAYERS:
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            relative = source.relative_to(root).as_posix()
            here = place(relative)
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, target = match.groups()
                where = f"{relative}:{number}: {line.strip()}"
                if quote == "<":
                    if layer == "prepare" and re.match(r"Q[A-Za-z]", target):
                        yield f"{where}: the pipeline includes no Qt"
                    continue
                there = place(target)
                if there is None:
                    continue
                if there[0] > here[0]:
                    yield f"{where}: {LAYERS[there[0]]}/ is above {layer}/"
                elif there[0] == here[0] and there[1] > here[1]:
                    yield f"{where}: {UI_ROOMS[there[1]]}/ is above {UI_ROOMS[here[1]]}/"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) against the layer order "
              f"({' < '.join(LAYERS)}; inside ui: {' < '.join(UI_ROOMS)})")
        return 1
    print("every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
