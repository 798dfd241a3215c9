#!/usr/bin/env python3
"""Fails when a text the player reads has no finished translation.

lupdate reads the sources into a copy of each committed .ts file (the committed file is
never touched); then every message of the copy must carry a finished translation, with each
plural form filled, and none may have vanished from the sources. A new English text without
its translation, or a translation left for a text that is gone, turns this red.

Usage: check_translations.py LUPDATE SOURCE_ROOT TS_FILE... [--folders a,b,c]
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

FOLDERS = ["prepare", "description", "disc", "runners", "library", "update", "app", "ui", "entry"]
OPTIONS = ["-locations", "none", "-tr-function-alias", "QT_TRANSLATE_NOOP+=VREK_PLAYER_TEXT"]


def problems_in(ts_path):
    found = []
    root = ElementTree.parse(ts_path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            source = message.findtext("source", "")
            translation = message.find("translation")
            where = f"{name}: \"{source}\""
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("vanished", "obsolete"):
                found.append(f"{where} is no longer in the sources; remove its translation")
            elif kind == "unfinished" or translation is None:
                found.append(f"{where} has no finished translation")
            elif message.get("numerus") == "yes":
                forms = [form.text or "" for form in translation.iter("numerusform")]
                if not forms or any(not form.strip() for form in forms):
                    found.append(f"{where} lacks a plural form")
            elif not (translation.text or "").strip():
                found.append(f"{where} has an empty translation")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lupdate")
    parser.add_argument("source_root")
    parser.add_argument("ts_files", nargs="+")
    parser.add_argument("--folders", default=",".join(FOLDERS))
    args = parser.parse_args()
    root = pathlib.Path(args.source_root)
    folders = [str(root / folder) for folder in args.folders.split(",") if (root / folder).is_dir()]
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for ts in args.ts_files:
            copy = pathlib.Path(work) / pathlib.Path(ts).name
            shutil.copyfile(ts, copy)
            # The source language's file holds only the plural forms.
            plural_only = ["-pluralonly"] if copy.name.endswith("_en.ts") else []
            # Includes are read from the root, so that tr() gets its class's whole name as context.
            run = subprocess.run([args.lupdate, *OPTIONS, "-I", str(root), *plural_only, "-recursive", *folders,
                                  "-ts", str(copy)],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"lupdate failed on {ts}:\n{run.stdout}{run.stderr}", file=sys.stderr)
                failed = True
                continue
            for line in run.stderr.splitlines():
                # lupdate's own warnings (a tr() it cannot read, a missing Q_OBJECT) lose texts.
                if "warning" in line.lower():
                    print(f"{ts}: lupdate: {line}", file=sys.stderr)
                    failed = True
            for problem in problems_in(copy):
                print(f"{pathlib.Path(ts).name}: {problem}", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
