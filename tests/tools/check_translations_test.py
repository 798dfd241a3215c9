"""The translation check over a small tree: it passes only when every text is translated."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
LUPDATE = os.environ.get("VREK_LUPDATE", "/usr/lib/qt6/bin/lupdate")

HEAD = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="de_DE" sourcelanguage="en">\n'


def ts(*messages):
    body = "".join(f"<context><name>{context}</name>{message}</context>\n" for context, message in messages)
    return HEAD + body + "</TS>\n"


def message(source, translation, kind=None, numerus=False):
    attribute = f' type="{kind}"' if kind else ""
    if numerus:
        forms = "".join(f"<numerusform>{form}</numerusform>" for form in translation)
        return f'<message numerus="yes"><source>{source}</source><translation{attribute}>{forms}</translation></message>'
    return f"<message><source>{source}</source><translation{attribute}>{translation}</translation></message>"


SOURCE = """#include <QCoreApplication>
#include "prepare/player_text.h"
const char* ready = VREK_PLAYER_TEXT("Pipeline", "Your game is ready");
QString left(int n) { return QCoreApplication::translate("Progress", "%n minute(s) left", nullptr, n); }
QString hello() { return QCoreApplication::translate("Page", "Hello"); }
"""

DONE = [("Page", message("Hello", "Hallo")),
        ("Pipeline", message("Your game is ready", "Dein Spiel ist bereit")),
        ("Progress", message("%n minute(s) left", ["noch %n Minute", "noch %n Minuten"], numerus=True))]


class CheckTranslations(unittest.TestCase):
    def run_check(self, source, entries):
        with tempfile.TemporaryDirectory() as work:
            root = pathlib.Path(work)
            (root / "ui").mkdir()
            (root / "ui" / "page.cpp").write_text(source)
            (root / "korvane_de.ts").write_text(ts(*entries))
            run = subprocess.run([sys.executable, str(TOOLS / "check_translations.py"), LUPDATE, str(root),
                                  str(root / "korvane_de.ts"), "--folders", "ui"], capture_output=True, text=True)
            return run.returncode, run.stderr

    def test_complete_tree_passes(self):
        code, output = self.run_check(SOURCE, DONE)
        self.assertEqual(code, 0, output)

    def test_faults_fail(self):
        cases = [
            ("a new text", SOURCE + 'QString more() { return QCoreApplication::translate("Page", "New"); }\n', DONE,
             '"New" has no finished translation'),
            ("an unfinished entry", SOURCE, [("Page", message("Hello", "Hallo", kind="unfinished"))] + DONE[1:],
             '"Hello" has no finished translation'),
            ("a vanished text", SOURCE, DONE + [("Page", message("Gone", "Weg"))], '"Gone" is no longer'),
            ("an empty plural form", SOURCE, DONE[:2] + [("Progress", message(
                "%n minute(s) left", ["noch %n Minute", ""], numerus=True))], "lacks a plural form"),
        ]
        for name, source, entries, expected in cases:
            with self.subTest(name):
                code, output = self.run_check(source, entries)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
