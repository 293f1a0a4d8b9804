"""What a screen reader says: Orca itself, on Xvfb with a private D-Bus and AT-SPI bus, walks the
Project menu and its Menu Level submenu with the keyboard, starting with F10, in both programs.

Orca runs with a debug log and no speech output (no speech server answers it); its "SPEECH OUTPUT"
lines are what it would say. Each spoken row must carry what the definition says a sighted user
reads in it: the caption as shown, "collapsed" for an entry whose submenu is closed, "checked" for
a checked entry, "grayed" for a disabled one, and the shortcut text where the row shows one.

Orca writes its log through a buffer, so the keys are paced by time and the log is read once Orca
has ended. If Orca cannot start, the test fails with Orca's own message.
"""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import SYSTEM_PYTHON, AtspiSession  # noqa: E402
from test_accessibility import shown_name  # noqa: E402
from test_all_menus import find_record, read_definition, shortcut_text  # noqa: E402
from session import START_TIMEOUT, poll, stop_process  # noqa: E402

KEY_GAP = 0.6  # seconds between keys: Orca takes each key and the events it brings in turn

# Lists the names of the applications on the AT-SPI bus, one a line.
APPLICATIONS = r'''
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    print(app.name if app is not None else "")
'''


def spoken_row(record):
    """What Orca says of a highlighted row, from its record: its name, its submenu's state, its
    checked and disabled states, and its shortcut text."""
    words = [shown_name(record.caption)]
    if record.children:
        words.append("collapsed")
    if record.get("Checked", False):
        words.append("checked")
    if not record.enabled:
        words.append("grayed")
    if record.get("ShortCut", 0) and not record.children:
        words.append(shortcut_text(record.get("ShortCut", 0)))
    return " ".join(words)


def normalized(line):
    """Orca ends a row's line with a full stop unless the text ends in one already."""
    return line.rstrip(".")


class ScreenReaderTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()

    def walk(self, program_name):
        """Starts the program and Orca, walks the menu, and returns Orca's spoken lines after
        the window was announced, key echoes left out."""
        session = AtspiSession()
        self.addCleanup(session.close)
        program = session.start(program_name)
        window = session.wait_window("^Form32$", program=program)[0]

        log = os.path.join(session.tmp, "orca.log")
        prefs = os.path.join(session.tmp, "orca")
        os.mkdir(prefs)
        # No speech server: speech-dispatcher is not started, nothing is said aloud.
        env = dict(session.env, SPEECHD_ADDRESS="unix_socket:" + os.path.join(session.tmp, "none"))
        output = open(os.path.join(session.tmp, "orca.out"), "w+b")
        self.addCleanup(output.close)
        orca = subprocess.Popen(["orca", "-u", prefs, "--debug-file", log], env=env,
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                start_new_session=True)
        self.addCleanup(self.end_group, orca)

        def orca_on_the_bus():
            if orca.poll() is not None:
                return True
            listed = subprocess.run([SYSTEM_PYTHON, "-c", APPLICATIONS], env=session.env,
                                    capture_output=True, text=True, timeout=START_TIMEOUT)
            return "orca" in listed.stdout.split()
        poll(orca_on_the_bus, START_TIMEOUT, "Orca on the AT-SPI bus", interval=0.5)
        if orca.poll() is not None:
            output.seek(0)
            self.fail(f"Orca ended at start ({orca.returncode}):\n"
                      + output.read().decode("utf-8", "replace"))
        time.sleep(1.0)  # Orca registers its listeners after it joins the bus

        session.focus(window)
        time.sleep(2 * KEY_GAP)
        for key in self.KEYS:
            session.xdotool("key", key)
            time.sleep(KEY_GAP)
        time.sleep(2 * KEY_GAP)
        orca.terminate()  # Orca writes out its log as it ends
        try:
            orca.wait(timeout=10)
        except subprocess.TimeoutExpired:
            orca.kill()
            orca.wait()
        self.assertTrue(program.running(), program.describe())

        with open(log, encoding="utf-8", errors="replace") as text:
            said = [m[1] for m in re.finditer(r"SPEECH OUTPUT: '(.*)' ?\{.*$", text.read(), re.M)]
        # Orca echoes keys ("F10 ", "escape "); rows never end with a space.
        said = [line for line in said if not line.endswith(" ")]
        self.assertIn("Form32 frame.", said, said)
        return said[said.index("Form32 frame.") + 1:]

    @staticmethod
    def end_group(orca):
        """Ends Orca and whatever it started in its process group."""
        stop_process(orca)
        try:
            os.killpg(orca.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    # F10, then down the Project menu to Menu Level, into its submenu and down it, and out.
    KEYS = ["F10"] + ["Down"] * 16 + ["Right", "Down", "Down", "Escape", "Escape", "Escape"]

    def expected(self):
        """The lines for KEYS, from the definition: the first title, the Project menu's rows
        down to Menu Level (Down skips separators, not disabled rows), Menu Level's rows."""
        project = find_record(self.menu, "File1")
        rows = [r for r in project.children if r.visible and not r.is_line]
        walked = rows[:[r.name for r in rows].index("Menu1") + 1]
        self.assertEqual(len(walked), 16, "the walk no longer ends on Menu Level")
        level = [r for r in find_record(self.menu, "Menu1").children if r.visible and not r.is_line]
        return ([spoken_row(project)] + [spoken_row(r) for r in walked]
                + [spoken_row(r) for r in level[:3]])

    def test_expected_lines_cover_what_matters(self):
        # The walk meets a disabled submenu entry, shortcuts, closed submenus and a checked row.
        lines = self.expected()
        for line in ("Project collapsed", "Reopen collapsed grayed", "Save Ctrl+S",
                     "Notes... F3", "Menu Level collapsed", "Full mode checked", "Simple mode"):
            self.assertIn(line, lines)

    def check(self, program_name):
        said = self.walk(program_name)
        expected = self.expected()
        got = [normalized(line) for line in said[:len(expected)]]
        self.assertEqual(got, [normalized(line) for line in expected],
                         f"{program_name}: Orca said\n" + "\n".join(said))
        # Escape closes the submenu, then the menu: the title is spoken again.
        self.assertIn("Project collapsed", [normalized(line) for line in said[len(expected):]],
                      said)

    def test_iconbench(self):
        self.check("iconbench")

    def test_plainbench(self):
        self.check("plainbench")


if __name__ == "__main__":
    unittest.main(verbosity=2)
