"""What a screen reader says: Orca itself, on Xvfb with a private D-Bus and AT-SPI bus, walks the
Project menu and its Menu Level submenu with the keyboard, starting with F10, in both programs.

Orca runs with a debug log and no speech output (no speech server answers it); its "SPEECH OUTPUT"
lines are what it would say. Each spoken row must carry what the definition says a sighted user
reads in it: the caption as shown, "collapsed" for an entry whose submenu is closed, "checked" for
a checked entry, "grayed" for a disabled one, and the shortcut text where the row shows one.

Each key waits for Orca's answer to the one before. Orca writes its log to a pseudo-terminal, which
makes it write each line at once, and the test reads the log as it comes: the next key is typed
once Orca has taken the key (its press and its release), said the line the key should bring or
been silent QUIET seconds, and handled every event it queued, with no new one for SETTLE seconds.
Orca takes a key before the program does (Qt's bridge holds each key back until Orca lets it
pass), so a program slow to answer or an Orca slow to speak delays the walk instead of making
Orca drop a row. (Keys paced by a fixed time did: a program slower to open the menu made Orca
skip its first row.)

The log holds each key press as Orca took it: a failure says, key by key, what Orca said after it
and what the row should have made it say. The log lands in the artifacts folder as
orca-<program>.log. If Orca cannot start, the test fails with Orca's own message.
"""

import os
import re
import select
import subprocess
import sys
import threading
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession  # noqa: E402
from test_accessibility import shown_name  # noqa: E402
from test_all_menus import find_record, read_definition, shortcut_text  # noqa: E402
from session import ARTIFACTS_DIR, START_TIMEOUT, STEP_TIMEOUT, stop_group, stop_process  # noqa: E402

# How long Orca may stay silent after taking a key that should make it speak of a row: longer
# than it takes (0.7 s at most seen here, for the first key on a loaded machine).
QUIET = 3.0
# How long Orca must queue no new event for its answer to a key to count as complete: what a
# key brings reaches Orca within a few milliseconds of the program taking it.
SETTLE = 0.3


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


_KEY_PRESS = re.compile(r"^vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \(\d+\) vvvvv$")
_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{.*$")
_PRUNED = re.compile(r"EVENT MANAGER: (\d+) events pruned")


def spoken_after_keys(log):
    """Orca's spoken lines in its debug log, by the key press Orca took before them: a list of
    (key, [lines]), the lines before the first key press under the key None. Orca echoes keys
    ("F10 ", "escape "); rows never end with a space, and the echoes are left out."""
    steps = [(None, [])]
    for line in log.splitlines():
        press = _KEY_PRESS.match(line)
        if press:
            steps.append((press[1], []))
            continue
        speech = _SPEECH.search(line)
        if speech and not speech[1].endswith(" "):
            steps[-1][1].append(speech[1])
    return steps


class OrcaLog:
    """Orca's debug log as Orca writes it, and what it tells of Orca's work. Python writes a file
    in blocks unless it is a terminal, so the log is a pseudo-terminal, read line by line by a
    thread of its own."""

    def __init__(self):
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)  # lines as written, without the terminal's carriage returns
        self.path = os.ttyname(self._slave)
        self._cond = threading.Condition()
        self._lines = []
        self.said = []  # what Orca said, key echoes left out
        self._queued = self._handled = 0  # object events
        self._keys_begun = self._keys_ended = 0  # key events, presses and releases
        self._presses = 0  # key presses Orca has handled
        self._closed = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        pending = b""
        while not self._closed:
            ready, _, _ = select.select([self._master], [], [], 0.1)
            if not ready:
                continue
            pending += os.read(self._master, 65536)
            *complete, pending = pending.split(b"\n")
            with self._cond:
                for line in complete:
                    self._take(line.decode("utf-8", "replace"))
                self._cond.notify_all()

    def _take(self, line):
        self._lines.append(line)
        if "EVENT MANAGER: Queueing " in line:
            self._queued += 1
        elif line.startswith("^^^^^ PROCESS OBJECT EVENT"):
            self._handled += 1
        elif pruned := _PRUNED.search(line):  # dropped unhandled, in a flood of events
            self._handled += int(pruned[1])
        elif line.startswith("vvvvv PROCESS ATSPI_KEY_"):
            self._keys_begun += 1
        elif line.startswith("^^^^^ PROCESS ATSPI_KEY_"):
            self._keys_ended += 1
            self._presses += line.startswith("^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT")
        elif (speech := _SPEECH.search(line)) and not speech[1].endswith(" "):
            self.said.append(speech[1])

    def _state(self):
        return (self._queued, self._handled, self._keys_begun, self._keys_ended, self._presses,
                len(self.said))

    def text(self):
        with self._cond:
            return "\n".join(self._lines)

    def wait(self, accept, timeout):
        """Waits until accept() is true, with the lock held; returns whether it is."""
        with self._cond:
            return self._cond.wait_for(accept, timeout)

    def settle(self, keys=0, speech=0):
        """Waits until Orca has handled `keys` key presses, has said `speech` lines (key echoes
        left out) or been silent QUIET seconds, and then has handled every event it queued and
        queued no other for SETTLE seconds: what the keys brought is said, and the next key
        finds Orca idle. Returns what went wrong, or None. (Presses only: the release of a key
        that closes a menu does not always reach Orca.)"""
        with self._cond:
            if not self._cond.wait_for(lambda: self._presses >= keys, STEP_TIMEOUT):
                return f"Orca did not take key {keys} within {STEP_TIMEOUT:.0f} s"
            self._cond.wait_for(lambda: len(self.said) >= speech, QUIET)
            deadline = time.monotonic() + STEP_TIMEOUT
            while time.monotonic() < deadline:
                state = self._state()
                busy = self._queued != self._handled or self._keys_begun != self._keys_ended
                changed = self._cond.wait_for(lambda: self._state() != state,
                                              0.1 if busy else SETTLE)
                if not busy and not changed:
                    return None
        return f"Orca was still busy {STEP_TIMEOUT:.0f} s after key {keys}"

    def save(self, path):
        with open(path, "w", encoding="utf-8") as out:
            out.write(self.text())

    def close(self):
        self._closed = True
        self._thread.join(timeout=2.0)
        os.close(self._master)
        os.close(self._slave)


def heard(lines):
    return " | ".join(lines) if lines else "(nothing)"


def step_table(steps, expected, then):
    """Key by key, the line expected after it and what Orca said after it; a '*' marks a key
    after which Orca said other than the one expected line. `then` is what the keys after the
    expected lines must bring, among them."""
    rows = [("", "key", "", "expected", "Orca said after the key")]
    for number, (key, lines) in enumerate(steps):
        want = expected[number - 1] if 0 < number <= len(expected) else None
        differs = want is not None and [normalized(l) for l in lines] != [normalized(want)]
        if number == len(expected) + 1:
            want = then
        rows.append(("*" if differs else "", str(number) if number else "",
                     key or "(before the keys)", want or "", heard(lines)))
    widths = [max(len(row[column]) for row in rows) for column in range(4)]
    return "\n".join(f"{mark:1} {number:>{widths[1]}}  {key:<{widths[2]}}  "
                     f"{want:<{widths[3]}}  {said}".rstrip()
                     for mark, number, key, want, said in rows)


class ScreenReaderTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()

    def walk(self, program_name):
        """Starts the program and Orca, walks the menu, and returns what Orca said, by the key
        press it followed (see spoken_after_keys)."""
        session = AtspiSession()
        self.addCleanup(session.close)
        program = session.start(program_name)
        window = session.wait_window("^Form32$", program=program)[0]

        log = OrcaLog()
        self.addCleanup(log.close)
        prefs = os.path.join(session.tmp, "orca")
        os.mkdir(prefs)
        # No speech server: speech-dispatcher is not started, nothing is said aloud.
        env = dict(session.env, SPEECHD_ADDRESS="unix_socket:" + os.path.join(session.tmp, "none"))
        output = open(os.path.join(session.tmp, "orca.out"), "w+b")
        self.addCleanup(output.close)
        orca = subprocess.Popen(["orca", "-u", prefs, "--debug-file", log.path], env=env,
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                start_new_session=True)
        self.addCleanup(stop_group, orca)

        # Orca says it is on once it listens to the keyboard.
        if not log.wait(lambda: orca.poll() is not None or "Screen reader on." in log.said,
                        START_TIMEOUT) or orca.poll() is not None:
            output.seek(0)
            self.fail(f"Orca did not start ({orca.poll()}):\n"
                      + output.read().decode("utf-8", "replace"))

        try:
            session.focus(window)
            if not log.wait(lambda: "Form32 frame." in log.said, STEP_TIMEOUT):
                self.fail(f"Orca did not announce the window: it said {log.said}")
            self.settled(program_name, log, log.settle())
            # Each key but Escape moves to a row, of which Orca says a line of its own.
            spoken = len(log.said)
            for press, key in enumerate(self.KEYS, 1):
                session.press_keys("key", key)
                spoken += key != "Escape"
                self.settled(program_name, log, log.settle(keys=press, speech=spoken))
        finally:
            stop_process(orca, grace=10)
            os.makedirs(ARTIFACTS_DIR, exist_ok=True)
            log.save(os.path.join(ARTIFACTS_DIR, f"orca-{program_name}.log"))
        self.assertTrue(program.running(), program.describe())
        return spoken_after_keys(log.text())

    def settled(self, program_name, log, problem):
        if problem:
            self.fail(f"{program_name}: {problem}\nKey by key:\n"
                      + step_table(spoken_after_keys(log.text()), self.expected(), ""))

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
        steps = self.walk(program_name)
        expected = self.expected()
        walked, after = steps[1:len(expected) + 1], steps[len(expected) + 1:]
        problems = []
        keys = [key for key, _ in steps[1:]]
        if keys != self.KEYS:
            problems.append(f"Orca took the keys {keys}, not {self.KEYS}")
        # What Orca said after announcing the window, in order: the rows down the walk.
        said = [line for _, lines in steps for line in lines]
        said = [normalized(line) for line in said[said.index("Form32 frame.") + 1:]]
        if said[:len(expected)] != [normalized(line) for line in expected]:
            differing = [f"after key {number} ({key}) Orca said "
                         f"{repr(heard(lines)) if lines else 'nothing'}, expected {want!r}"
                         for number, ((key, lines), want)
                         in enumerate(zip(walked, expected), 1)
                         if [normalized(line) for line in lines] != [normalized(want)]]
            problems += differing or [f"in order, Orca said {said[:len(expected)]}"]
        # Escape closes the submenu, then the menu: the title is spoken again.
        if "Project collapsed" not in [normalized(line) for _, lines in after for line in lines]:
            problems.append("after the Escapes Orca did not say 'Project collapsed': the menus "
                            "did not close back to the bar")
        if problems:
            self.fail(f"{program_name}: Orca said other than the rows show:\n  "
                      + "\n  ".join(problems) + "\nKey by key, * where Orca said other than "
                      "expected:\n"
                      + step_table(steps, expected, "Project collapsed, after one of these"))

    def test_iconbench(self):
        self.check("iconbench")

    def test_plainbench(self):
        self.check("plainbench")


if __name__ == "__main__":
    unittest.main(verbosity=2)
