#!/usr/bin/env python3
"""The project's warning flags stay where they belong, and a warning stops the build.

Usage: warning_flags.py <source root> <build dir> <probe source> <as-errors 0|1>

From the build's compile_commands.json: every source of the project is compiled with
-Wall -Wextra (and -Werror when warnings are errors), nothing the build generates is, and
the probe's own command fails on its planted warnings. Exit 77 (skipped) when the build was
configured with VREK_WARNINGS_AS_ERRORS=OFF.
"""
import json
import pathlib
import shlex
import subprocess
import sys

PLANTED = ["-Wunused-parameter", "-Wunused-variable"]


def main():
    source_root, build, probe, as_errors = sys.argv[1:5]
    source_root, build = pathlib.Path(source_root).resolve(), pathlib.Path(build).resolve()
    as_errors = as_errors in ("1", "ON", "TRUE", "true")
    wanted = ["-Wall", "-Wextra"] + (["-Werror"] if as_errors else [])
    commands = json.loads((build / "compile_commands.json").read_text(encoding="utf-8"))

    faults = []
    probe_entry = None
    own = 0
    for entry in commands:
        path = pathlib.Path(entry["directory"], entry["file"]).resolve()
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        generated = build in path.parents
        if path == pathlib.Path(probe).resolve():
            probe_entry = entry
        if generated:
            if "-Wall" in args or "-Wextra" in args:
                faults.append(f"{path}: generated, yet compiled with the project's warnings")
        elif source_root in path.parents:
            own += 1
            missing = [flag for flag in wanted if flag not in args]
            if missing:
                faults.append(f"{path}: compiled without {' '.join(missing)}")
    if own == 0:
        faults.append("compile_commands.json lists no source of the project")
    if probe_entry is None:
        faults.append(f"compile_commands.json has no command for {probe}")
    else:
        run = subprocess.run(probe_entry["command"], shell=True, cwd=probe_entry["directory"],
                             capture_output=True, text=True, timeout=120)
        said = run.stdout + run.stderr
        unseen = [flag for flag in PLANTED if flag not in said]
        if unseen:
            faults.append(f"the planted warnings were not reported ({' '.join(unseen)}):\n{said}")
        if as_errors and run.returncode == 0:
            faults.append(f"the planted warnings did not stop the compile:\n{said}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    if not as_errors:
        print(f"{own} sources warn; warnings are not errors (VREK_WARNINGS_AS_ERRORS=OFF)")
        return 77
    print(f"{own} sources are compiled with {' '.join(wanted)}; the planted warnings stop the compile")
    return 0


if __name__ == "__main__":
    sys.exit(main())
