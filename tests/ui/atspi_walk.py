#!/usr/bin/python3
"""Walks the launcher's window as a screen reader does: over AT-SPI (pyatspi), on a private
session bus, under Xvfb. Every page of the sidebar, the setup flow and a sheet are visited;
the walk fails on a focusable control without a name, a chooser without a value, a progress
bar without a value, a page without a heading, or cards outside a list, named "... card" or
with a full stop twice in their description. It also listens to the events a reader hears:
one focus event per move in the page list, both segments' states when a segment changes, and
the keyboard on Stop after Build.

atspi_walk.py LAUNCHER SOURCE_DIR OUT_DIR
Exits 77 (skipped) when xvfb-run or dbus-run-session is not installed."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
HERE = os.path.dirname(os.path.abspath(__file__))


def outer(launcher, source, out):
    if shutil.which("xvfb-run") is None or shutil.which("dbus-run-session") is None:
        print("xvfb-run or dbus-run-session is not installed")
        return SKIP
    sys.path.insert(0, HERE)
    import window_pictures  # the same data folder as the window pictures

    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=out) as root:
        home = window_pictures.make_data(root, source, launcher)
        env = dict(os.environ)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "dbus-run-session", "--",
                   "/usr/bin/python3", os.path.abspath(__file__), "--inner", launcher, root, home]
        try:
            return subprocess.run(command, env=env, timeout=240).returncode
        except subprocess.TimeoutExpired:
            print("the walk did not finish in 240 s")
            return 1


# ---- Inside the private bus and display ---------------------------------------------------

def inner(launcher, root, home):
    import pyatspi

    bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    env = dict(os.environ)
    env.update({"LOCALAPPDATA": os.path.join(root, "appdata"), "USERPROFILE": home,
                "VREK_LAUNCHER_NO_UPDATE": "1", "VREK_LAUNCHER_SCHEME": "light",
                "VREK_LAUNCHER_FAKE_PREPARE": "ok:2", "QT_QPA_PLATFORM": "xcb",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
    discs = os.path.join(root, "discs")
    faults = []
    time.sleep(0.5)
    # The pages and a sheet; a foreign file on the setup page; a build on the setup page.
    runs = [([], "pages"), (["--iso", os.path.join(discs, "not-a-disc.iso")], "foreign"),
            (["--iso", os.path.join(discs, "korvane-sample.iso")], "build")]
    for arguments, part in runs:
        app_process = subprocess.Popen([launcher, "--no-update"] + arguments, env=env)
        try:
            walker = Walker(pyatspi, faults)
            walker.run(part)
        except Exception as error:  # noqa: BLE001 - every failure is a fault of the walk
            faults.append("%s: walk stopped: %r" % (part, error))
        finally:
            app_process.terminate()
            try:
                app_process.wait(10)
            except subprocess.TimeoutExpired:
                app_process.kill()
                app_process.wait()
    bus.terminate()
    for fault in faults:
        print("FAULT:", fault)
    print("%d fault(s)" % len(faults))
    return 1 if faults else 0


class Walker:
    def __init__(self, pyatspi, faults):
        self.at = pyatspi
        self.faults = faults
        self.events = []

    # -- finding things --

    def application(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            desktop = self.at.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.childCount > 0:
                    frame = app.getChildAtIndex(0)
                    if frame is not None and frame.name == "Korvane Sample":
                        return frame
            time.sleep(0.2)
        raise RuntimeError("the launcher's window never appeared on the AT-SPI bus")

    def nodes(self, node, showing_only=True):
        """Every accessible below node, depth first, pruning what is not showing."""
        stack = [node]
        while stack:
            current = stack.pop()
            if current is None:
                continue
            states = current.getState()
            if showing_only and current is not node and not states.contains(self.at.STATE_SHOWING):
                continue
            yield current
            for i in reversed(range(current.childCount)):
                stack.append(current.getChildAtIndex(i))

    def find(self, role, name=None, within=None):
        for node in self.nodes(within or self.frame):
            if node.getRole() == role and (name is None or node.name == name):
                return node
        return None

    def press(self, node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() in ("press", "click", "toggle"):
                action.doAction(i)
                return
        action.doAction(0)

    def settle(self, seconds=0.6):
        end = time.time() + seconds
        while time.time() < end:
            self.at.Registry.pumpQueuedEvents()
            time.sleep(0.05)

    # -- checks --

    def check(self, where):
        at = self.at
        interactive = {at.ROLE_PUSH_BUTTON, at.ROLE_CHECK_BOX, at.ROLE_RADIO_BUTTON, at.ROLE_COMBO_BOX,
                       at.ROLE_TEXT, at.ROLE_ENTRY, at.ROLE_PAGE_TAB, at.ROLE_LIST_ITEM, at.ROLE_SLIDER}
        counts = {"heading": 0, "label": 0, "list item": 0}
        for node in self.nodes(self.frame):
            role = node.getRole()
            states = node.getState()
            label = "%s %r" % (node.getRoleName(), node.name)
            if states.contains(at.STATE_FOCUSABLE) and role in interactive and not node.name.strip():
                self.faults.append("%s: a focusable %s without a name" % (where, node.getRoleName()))
            if role == at.ROLE_COMBO_BOX:
                value = None
                try:
                    value = node.queryValue().currentValue
                except NotImplementedError:
                    pass
                if not node.description.strip() and value is None:
                    self.faults.append("%s: %s says no value" % (where, label))
            if role == at.ROLE_PROGRESS_BAR:
                try:
                    node.queryValue().currentValue
                except NotImplementedError:
                    self.faults.append("%s: %s has no value" % (where, label))
                if not node.name.strip():
                    self.faults.append("%s: a progress bar without a name" % where)
            if role == at.ROLE_HEADING:
                counts["heading"] += 1
            if role == at.ROLE_LABEL:
                counts["label"] += 1
            if role == at.ROLE_LIST_ITEM:
                counts["list item"] += 1
                parent = node.parent
                if parent is None or parent.getRole() not in (at.ROLE_LIST, at.ROLE_LIST_BOX, at.ROLE_PAGE_TAB_LIST):
                    self.faults.append("%s: %s is not in a list" % (where, label))
                # The role says it is an item; a reader would say "card" twice over.
                if node.name.strip().lower().endswith(" card"):
                    self.faults.append("%s: %s is named after its look" % (where, label))
                if ".." in node.description.replace("...", ""):
                    self.faults.append("%s: %s reads %r, a full stop twice" % (where, label, node.description))
        if counts["heading"] == 0:
            self.faults.append("%s: no heading" % where)
        if os.environ.get("ATSPI_DEBUG"):
            for node in self.nodes(self.frame):
                print(where, node.getRoleName(), repr(node.name), repr(node.description))
        return counts

    def listen(self, event):
        try:
            self.events.append((event.type, event.source.getRole(), event.source.name, event.detail1))
        except Exception:  # noqa: BLE001 - a source that is gone already is no event to judge
            pass

    # -- the walk --

    def run(self, part):
        at = self.at
        self.frame = self.application()
        at.Registry.registerEventListener(self.listen, "object:state-changed:focused",
                                          "object:state-changed:checked", "focus:")
        self.settle(1.0)
        if part == "foreign":
            self.foreign_disc()
            return
        if part == "build":
            self.build()
            return

        tabs = [node for node in self.nodes(self.frame) if node.getRole() == at.ROLE_PAGE_TAB]
        names = [tab.name for tab in tabs]
        if names != ["Games", "Save States", "Settings", "About"]:
            raise RuntimeError("page list reads %r" % (names,))
        for tab in tabs:
            self.press(tab)
            self.settle()
            counts = self.check("page %s" % tab.name)
            if tab.name == "Games" and counts["list item"] < 2:
                self.faults.append("page Games: the cards are not list items")

        self.page_list_moves_once()
        self.segments_send_both_states()
        self.sheet()
        self.empty_setup()

    def page_list_moves_once(self):
        at = self.at
        games = self.find(at.ROLE_PAGE_TAB, "Games")
        self.press(games)
        self.settle()
        page_list = games.parent
        page_list.queryComponent().grabFocus()
        self.settle()
        self.events.clear()
        subprocess.run(["xdotool", "key", "Down"], check=False) if shutil.which("xdotool") else None
        if not shutil.which("xdotool"):
            # Without a key sender the page list's own action moves it, as a reader's command does.
            self.press(self.find(at.ROLE_PAGE_TAB, "Save States"))
        self.settle()
        focus = [e for e in self.events if e[0].startswith("object:state-changed:focused") and e[3] == 1
                 and e[1] == at.ROLE_PAGE_TAB]
        if len(focus) > 1:
            self.faults.append("page list: one move sent %d focus events" % len(focus))

    def segments_send_both_states(self):
        at = self.at
        self.press(self.find(at.ROLE_PAGE_TAB, "Settings"))
        self.settle()
        radios = [node for node in self.nodes(self.frame) if node.getRole() == at.ROLE_RADIO_BUTTON]
        target = next((r for r in radios if not r.getState().contains(at.STATE_CHECKED)), None)
        if target is None:
            self.faults.append("page Settings: no segment to change")
            return
        self.events.clear()
        self.press(target)
        self.settle()
        checked = [e for e in self.events if e[0].startswith("object:state-changed:checked")]
        if not any(e[3] == 1 for e in checked) or not any(e[3] == 0 for e in checked):
            self.faults.append("segments: a change sent %r, not both states" % (checked,))

    def sheet(self):
        at = self.at
        self.press(self.find(at.ROLE_PAGE_TAB, "About"))
        self.settle()
        forget = self.find(at.ROLE_PUSH_BUTTON, "Forget\u2026")
        if forget is None:
            self.faults.append("page About: no Forget\u2026 button")
            return
        self.press(forget)
        self.settle()
        if self.find(at.ROLE_DIALOG) is None:
            self.faults.append("the forget sheet is not a dialog")
        self.check("forget sheet")
        cancel = self.find(at.ROLE_PUSH_BUTTON, "Cancel")
        if cancel is not None:
            self.press(cancel)
            self.settle()

    def empty_setup(self):
        at = self.at
        self.press(self.find(at.ROLE_PAGE_TAB, "Games"))
        self.settle()
        add = self.find(at.ROLE_PUSH_BUTTON, "Add a game\u2026")
        if add is None:
            self.faults.append("page Games: no \"Add a game\u2026\" button")
            return
        self.press(add)
        self.settle()
        self.check("setup")

    def disc_field(self):
        at = self.at
        return self.find(at.ROLE_TEXT, "Disc image") or self.find(at.ROLE_ENTRY, "Disc image")

    def foreign_disc(self):
        self.check("setup, foreign file")
        field = self.disc_field()
        if field is None:
            self.faults.append("setup: no disc field")
        elif "not a disc image" not in field.description:
            self.faults.append("setup: the disc field does not carry the disc's error (%r)" % field.description)

    def focused_button(self):
        at = self.at
        for node in self.nodes(self.frame):
            if node.getRole() == at.ROLE_PUSH_BUTTON and node.getState().contains(at.STATE_FOCUSED):
                return node.name
        return None

    def build(self):
        at = self.at
        self.check("setup, supported disc")
        build = self.find(at.ROLE_PUSH_BUTTON, "Build the game")
        if build is None:
            self.faults.append("setup: no \"Build the game\" button")
            return
        build.queryComponent().grabFocus()
        self.settle(0.3)
        self.press(build)
        self.settle(0.5)
        if self.focused_button() != "Stop":
            self.faults.append("build: the keyboard is on %r, not on Stop" % self.focused_button())
        bar = self.find(at.ROLE_PROGRESS_BAR)
        if bar is None:
            self.faults.append("build: no progress bar while building")
        self.check("setup, building")
        deadline = time.time() + 30
        while time.time() < deadline and self.find(at.ROLE_PUSH_BUTTON, "Play") is None:
            self.settle(0.3)
        self.settle(0.5)
        if self.focused_button() != "Play":
            self.faults.append("build: at the end the keyboard is on %r, not on Play" % self.focused_button())
        bar = self.find(at.ROLE_PROGRESS_BAR)
        if bar is not None and bar.queryValue().currentValue != 100:
            self.faults.append("build: the finished bar reads %r" % bar.queryValue().currentValue)
        if bar is not None and bar.name != "Your game is ready":
            self.faults.append("build: the finished bar is named %r" % bar.name)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--inner":
        return inner(*sys.argv[2:5])
    return outer(*sys.argv[1:4])


if __name__ == "__main__":
    sys.exit(main())
