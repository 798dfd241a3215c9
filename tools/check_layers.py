#!/usr/bin/env python3
"""Fails on an include that the link graph does not allow.

Usage: check_layers.py <source root> <build dir>/layer-links.txt

A layer is a top-level folder that holds a library of the build. Its sources may include
their own folder's headers and those of every folder whose targets its targets link,
directly or through others (the configure step writes that graph: cmake/VrekBuildChecks.cmake);
a folder of the build that is not linked is above or beside it. Inside ui/ the theme sits
below the widgets, the widgets below the pages, and the window pieces at ui/'s top level
above them all. The pipeline and the disc image reader include no Qt header at all.
"""
import pathlib
import re
import sys

UI_ROOMS = ["ui/theme", "ui/widgets", "ui/pages", "ui"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The Qt-free layers, each with what it is called in a finding.
QT_FREE = {"prepare": "the pipeline", "discimage": "the disc image reader"}


def read_graph(text):
    """{target: (folder, [direct links])} from the lines "<folder> <target> <links...>"."""
    graph = {}
    for line in text.splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if len(words) < 2:
            raise ValueError(f"not a link graph line: {line!r}")
        graph[words[1]] = (words[0], words[2:])
    return graph


def top(folder):
    return pathlib.PurePosixPath(folder).parts[0]


def allowed_folders(graph):
    """{layer: folders its sources may include}, the layers being the top-level folders
    that hold a target themselves (not only in a subfolder)."""
    allowed = {}
    for target, (folder, _) in graph.items():
        if folder == "-" or "/" in folder:
            continue
        reach = allowed.setdefault(folder, {folder})
        pending = [target]
        seen = set()
        while pending:
            name = pending.pop()
            if name in seen or name not in graph:
                continue
            seen.add(name)
            there, links = graph[name]
            if there != "-":
                reach.add(top(there))
            pending.extend(links)
    return allowed


def room(path):
    """Rank of a ui/ path among the rooms (0 outside ui)."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] != "ui":
        return 0
    folder = "/".join(parts[:2]) if len(parts) > 2 else "ui"
    return UI_ROOMS.index(folder) if folder in UI_ROOMS else len(UI_ROOMS) - 1


def problems(root, graph):
    allowed = allowed_folders(graph)
    judged = {top(folder) for folder, _ in graph.values() if folder != "-"}
    for layer in sorted(allowed):
        for source in sorted((root / layer).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            relative = source.relative_to(root).as_posix()
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, target = match.groups()
                where = f"{relative}:{number}: {line.strip()}"
                if quote == "<":
                    if layer in QT_FREE and re.match(r"Q[A-Za-z]", target):
                        yield f"{where}: {QT_FREE[layer]} includes no Qt"
                    continue
                there = top(target)
                if there not in judged:
                    continue
                if there not in allowed[layer]:
                    yield f"{where}: {layer}/ does not link {there}/"
                elif there == layer and room(target) > room(relative):
                    yield f"{where}: {UI_ROOMS[room(target)]}/ is above {UI_ROOMS[room(relative)]}/"


def describe(graph):
    allowed = allowed_folders(graph)
    return "; ".join(f"{layer}/ -> {', '.join(sorted(allowed[layer] - {layer})) or 'nothing'}"
                     for layer in sorted(allowed))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    try:
        graph = read_graph(pathlib.Path(argv[2]).read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        print(f"cannot read the link graph: {error}")
        return 1
    if not allowed_folders(graph):
        print(f"the link graph {argv[2]} names no library of a top-level folder")
        return 1
    found = list(problems(root, graph))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) the link graph does not allow "
              f"({describe(graph)}; inside ui: {' < '.join(UI_ROOMS)})")
        return 1
    print(f"every include follows the link graph ({describe(graph)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
