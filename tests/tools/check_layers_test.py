"""The layer check over a small tree and a link graph of the build's form.

The graph is the real one in miniature: runners/ and disc/ both sit on description/, which
sits on prepare/, and library/ links both; neither links the other, so the old straight
line (prepare < description < disc < runners < ...) let runners/ include disc/.
"""
import pathlib
import tempfile
import unittest

import check_layers

GRAPH = """\
# folder target direct-links
- vrek_settings
prepare vrek_prepare
description vrek_description vrek_settings vrek_prepare
disc vrek_disc vrek_settings vrek_description
runners vrek_runners vrek_settings vrek_description
library vrek_library vrek_disc vrek_runners
ui vrek_ui vrek_library
entry vrek_entry vrek_ui
entry launcher vrek_entry
tests/support vrek_test_support vrek_entry
"""

# Every file of the clean tree; each case adds one line to one of them.
TREE = {
    "prepare/steps.cpp": '#include "prepare/steps.h"\n#include <string>\n',
    "prepare/steps.h": "",
    "description/game.cpp": '#include "prepare/steps.h"\n#include <QString>\n',
    "disc/iso.cpp": '#include "description/game.h"\n#include "disc/iso.h"\n',
    "runners/runner.cpp": '#include "description/game.h"\n',
    "library/games.cpp": '#include "disc/iso.h"\n#include "runners/runner.h"\n#include "prepare/steps.h"\n',
    "ui/theme/palette.cpp": '#include "ui/theme/palette.h"\n',
    "ui/widgets/card.cpp": '#include "ui/theme/palette.h"\n',
    "ui/pages/games_page.cpp": '#include "ui/widgets/card.h"\n',
    "ui/main_window.cpp": '#include "ui/pages/games_page.h"\n#include "library/games.h"\n',
    "entry/main.cpp": '#include "ui/main_window.h"\n#include "titles/readme.h"\n',
}


def check(extra=None):
    """Problems found in the clean tree with `extra` ({file: line}) appended."""
    with tempfile.TemporaryDirectory(prefix="check-layers-") as folder:
        root = pathlib.Path(folder)
        for name, text in TREE.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text + (extra or {}).get(name, ""), encoding="utf-8")
        return list(check_layers.problems(root, check_layers.read_graph(GRAPH)))


class CheckLayersTest(unittest.TestCase):
    def test_the_clean_tree_passes(self):
        # Includes through a link of a link (library/ -> prepare/) and into folders the
        # build holds no target in (titles/) are allowed.
        self.assertEqual(check(), [])

    def test_includes_the_graph_does_not_allow_fail(self):
        cases = [
            # sideways: allowed by the straight line, not linked
            ("runners/runner.cpp", '#include "disc/iso.h"', "runners/ does not link disc/"),
            ("disc/iso.cpp", '#include "runners/runner.h"', "disc/ does not link runners/"),
            # upward
            ("description/game.cpp", '#include "library/games.h"', "description/ does not link library/"),
            ("prepare/steps.cpp", '#include "description/game.h"', "prepare/ does not link description/"),
            # a folder the build holds only in a subfolder, linked by nothing below
            ("ui/main_window.cpp", '#include "tests/support/files.h"', "ui/ does not link tests/"),
            # the rooms inside ui/
            ("ui/theme/palette.cpp", '#include "ui/widgets/card.h"', "ui/widgets/ is above ui/theme/"),
            ("ui/pages/games_page.cpp", '#include "ui/main_window.h"', "ui/ is above ui/pages/"),
            # Qt in the pipeline
            ("prepare/steps.h", "#include <QFile>", "the pipeline includes no Qt"),
        ]
        for name, line, expected in cases:
            with self.subTest(line=line, into=name):
                found = check({name: line + "\n"})
                self.assertEqual(len(found), 1, found)
                self.assertIn(f"{name}:", found[0])
                self.assertTrue(found[0].endswith(expected), found[0])

    def test_reach_follows_links_to_their_ends(self):
        allowed = check_layers.allowed_folders(check_layers.read_graph(GRAPH))
        self.assertEqual(allowed["runners"], {"runners", "description", "prepare"})
        self.assertEqual(allowed["entry"], {"entry", "ui", "library", "disc", "runners", "description", "prepare"})
        self.assertNotIn("tests", allowed)  # a subfolder's target makes no layer of tests/

    def test_a_graph_without_layers_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="check-layers-") as folder:
            graph = pathlib.Path(folder, "layer-links.txt")
            graph.write_text("# nothing configured\n", encoding="utf-8")
            self.assertEqual(check_layers.main(["check_layers.py", folder, str(graph)]), 1)
            self.assertEqual(check_layers.main(["check_layers.py", folder, str(graph) + ".missing"]), 1)


if __name__ == "__main__":
    unittest.main()
