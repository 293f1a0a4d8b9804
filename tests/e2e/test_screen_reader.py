"""What a screen reader says: Orca itself, on Xvfb with a private D-Bus and AT-SPI bus, walks the
menu bar with the keyboard in both programs: from F10 down the Project menu and its Menu Level
submenu; from Alt pressed and released alone, which must take the bar as F10 does, once per press,
with a window manager (openbox) and without; and out of the bar by Escape, F10 and Alt on a title
and by F10 in an open menu, after which Orca must say nothing of the bar (at most the window, which
has the focus back) and Down must open nothing.

Alt is typed as a person types it (xdotool key Alt_L). While Orca listens, Qt's bridge holds each
key the window system delivers and hands the program a copy of its own once Orca lets it pass: a
program that heeds only the window system's Alt never sees one.

One Orca serves all the walks of a case, each walk in a program started for it, so that each starts
from the bar at rest whatever the one before left.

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

The log holds each key press as Orca took it: a failure says, walk by walk and key by key, what
Orca said after it and what the walk wanted there. The log lands in the artifacts folder as
orca-<program>.log (orca-openbox.log for the case with the window manager). If Orca cannot start,
the test fails with Orca's own message, and says so when another Orca of the user runs.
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

    def text(self, since=0):
        """The log from line `since` on."""
        with self._cond:
            return "\n".join(self._lines[since:])

    def counts(self):
        """(lines, key presses handled, lines said): where a walk starts from."""
        with self._cond:
            return len(self._lines), self._presses, len(self.said)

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


# What Orca says of the window when it has the focus (the program's window is its only one).
WINDOW = "Form32 frame"
# What a walk wants after a key that leaves the bar: at most the window (the focus goes back to
# it), nothing of the bar and no row.
LEFT = "(the window or nothing)"


def meets(lines, want):
    """Whether Orca's lines after a key are what the walk wants there: a row's line (that line
    alone), LEFT, or None (anything)."""
    lines = [normalized(line) for line in lines]
    if want is None:
        return True
    if want == LEFT:
        return all(line == WINDOW for line in lines)
    return lines == [normalized(want)]


class Walk:
    """Keys typed from the bar at rest (xdotool's names for them, which are Orca's too), and per
    key what Orca must say after it (see meets). `then` is a line Orca must say after one of the
    keys that want None; with `menus_closed` no menu of the program may show after the walk."""

    def __init__(self, name, keys, wants, then=None, menus_closed=False):
        assert len(keys) == len(wants), name
        self.name, self.keys, self.wants = name, keys, wants
        self.then, self.menus_closed = then, menus_closed


def step_table(steps, walk):
    """Key by key, what the walk wants after it and what Orca said after it; a '*' marks a key
    after which Orca said other than wanted."""
    rows = [("", "key", "", "wanted", "Orca said after the key")]
    then = walk.then
    for number, (key, lines) in enumerate(steps):
        want = walk.wants[number - 1] if 0 < number <= len(walk.wants) else None
        differs = not meets(lines, want)
        if number and want is None and then:
            want, then = f"{then}, after one of these", None
        rows.append(("*" if differs else "", str(number) if number else "",
                     key or "(before the keys)", want or "", heard(lines)))
    widths = [max(len(row[column]) for row in rows) for column in range(4)]
    return "\n".join(f"{mark:1} {number:>{widths[1]}}  {key:<{widths[2]}}  "
                     f"{want:<{widths[3]}}  {said}".rstrip()
                     for mark, number, key, want, said in rows)


def other_orcas():
    """The PIDs of the Orcas this user runs: Orca does not start while one runs."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True)
    return [int(pid) for pid in found.stdout.split()]


class ScreenReaderTest(unittest.TestCase):
    """Each case starts one session and one Orca, and runs its walks in it, each walk in a
    program started for it: every walk starts from the bar at rest, whatever the one before left."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()

    def start_orca(self, log_name, window_manager=None):
        """A session with AT-SPI (and the window manager) and Orca listening in it; Orca's log is
        saved as orca-<log_name>.log when the case ends."""
        self.session = AtspiSession(window_manager=window_manager)
        self.addCleanup(self.session.close)
        self.log = OrcaLog()
        self.addCleanup(self.log.close)
        if others := other_orcas():
            self.fail(f"another Orca of this user runs (pid {', '.join(map(str, others))}): Orca "
                      "does not start beside it, and this test needs an Orca of its own")
        prefs = os.path.join(self.session.tmp, "orca")
        os.mkdir(prefs)
        # No speech server: speech-dispatcher is not started, nothing is said aloud.
        env = dict(self.session.env,
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.session.tmp, "none"))
        output = open(os.path.join(self.session.tmp, "orca.out"), "w+b")
        self.addCleanup(output.close)
        orca = subprocess.Popen(["orca", "-u", prefs, "--debug-file", self.log.path], env=env,
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                start_new_session=True)
        self.addCleanup(self._stop_orca, orca, log_name)

        # Orca says it is on once it listens to the keyboard.
        said = self.log.said
        if not self.log.wait(lambda: orca.poll() is not None or "Screen reader on." in said,
                             START_TIMEOUT) or orca.poll() is not None:
            output.seek(0)
            others = [pid for pid in other_orcas() if pid != orca.pid]
            self.fail(f"Orca did not start ({orca.poll()})"
                      + (f": another Orca of this user runs (pid {', '.join(map(str, others))})"
                         if others else "") + ":\n" + output.read().decode("utf-8", "replace"))

    def _stop_orca(self, orca, log_name):
        stop_process(orca, grace=10)
        stop_group(orca)
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        self.log.save(os.path.join(ARTIFACTS_DIR, f"orca-{log_name}.log"))

    def show(self, program_name):
        """Ends the program that runs, starts `program_name`, gives its window the focus and
        waits until Orca has announced it and is idle. Returns (program, window)."""
        reports = self.session.stop_programs()
        self.assertFalse(reports, "sanitizer report from " + "\n\n".join(reports))
        _, _, said = self.log.counts()
        program = self.session.start(program_name)
        window = self.session.wait_window("^Form32$", program=program)[0]
        self.session.focus(window)
        if not self.log.wait(lambda: WINDOW + "." in self.log.said[said:], STEP_TIMEOUT):
            self.fail(f"{program_name}: Orca did not announce the window: it said "
                      f"{self.log.said[said:]}")
        problem = self.log.settle()
        self.assertIsNone(problem, f"{program_name}: {problem}")
        return program, window

    def walk(self, program_name, walk):
        """Starts the program and types the walk's keys, each once Orca has answered the one
        before. Returns what went wrong, or None."""
        program, window = self.show(program_name)
        begin, presses, _ = self.log.counts()
        for number, (key, want) in enumerate(zip(walk.keys, walk.wants), 1):
            _, _, said = self.log.counts()
            self.session.press_keys("key", key)
            problem = self.log.settle(keys=presses + number,
                                      speech=said + (want not in (None, LEFT)))
            if problem:
                return (f"{program_name}: {walk.name}: {problem}\nKey by key:\n"
                        + step_table(spoken_after_keys(self.log.text(begin)), walk))
        steps = spoken_after_keys(self.log.text(begin))
        problems = []
        keys = [key for key, _ in steps[1:]]
        if keys != walk.keys:
            problems.append(f"Orca took the keys {keys}, not {walk.keys}")
        for number, ((key, lines), want) in enumerate(zip(steps[1:], walk.wants), 1):
            if not meets(lines, want):
                problems.append(f"after key {number} ({key}) Orca said "
                                f"{repr(heard(lines)) if lines else 'nothing'}, wanted {want!r}")
        if walk.then and walk.then not in [normalized(line)
                                           for (_, lines), want in zip(steps[1:], walk.wants)
                                           if want is None for line in lines]:
            problems.append(f"Orca did not say {walk.then!r} after the keys that should bring it")
        if walk.menus_closed and (menus := self.session.open_menus(program, window)):
            problems.append(f"{len(menus)} menu(s) still shown after the walk")
        if not program.running():
            problems.append(program.describe())
        if problems:
            return (f"{program_name}: {walk.name}: Orca said other than the walk wants:\n  "
                    + "\n  ".join(problems) + "\nKey by key, * where Orca said other than "
                    "wanted:\n" + step_table(steps, walk))
        return None

    def run_walks(self, log_name, program_names, walks, window_manager=None):
        """Every walk in every program, in one session with one Orca; fails with each walk that
        went wrong."""
        self.start_orca(log_name, window_manager)
        failures = [problem for program_name in program_names for walk in walks
                    if (problem := self.walk(program_name, walk))]
        if failures:
            self.fail(f"{len(failures)} walk(s) went wrong:\n\n" + "\n\n".join(failures))

    # F10, then down the Project menu to Menu Level, into its submenu and down it, and out.
    KEYS = ["F10"] + ["Down"] * 16 + ["Right", "Down", "Down", "Escape", "Escape", "Escape"]

    def expected(self):
        """The lines for KEYS but the Escapes, from the definition: the first title, the Project
        menu's rows down to Menu Level (Down skips separators, not disabled rows), Menu Level's
        rows."""
        project = find_record(self.menu, "File1")
        rows = [r for r in project.children if r.visible and not r.is_line]
        walked = rows[:[r.name for r in rows].index("Menu1") + 1]
        self.assertEqual(len(walked), 16, "the walk no longer ends on Menu Level")
        level = [r for r in find_record(self.menu, "Menu1").children if r.visible and not r.is_line]
        return ([spoken_row(project)] + [spoken_row(r) for r in walked]
                + [spoken_row(r) for r in level[:3]])

    def alt_walks(self):
        """Alt pressed and released alone, as F10: it takes the bar once per press."""
        title, first = self.expected()[:2]
        return [Walk("Alt alone selects the first title, Down opens its menu",
                     ["Alt_L", "Down"], [title, first]),
                Walk("a second Alt leaves the bar, and Down then opens nothing",
                     ["Alt_L", "Alt_L", "Down"], [title, LEFT, LEFT])]

    def walks(self):
        title, first = self.expected()[:2]
        return [
            # Escape closes the submenu, then the menu: the title is spoken again.
            Walk("F10, down the Project menu and its Menu Level submenu, and out", self.KEYS,
                 self.expected() + [None] * 3, then=title),
            *self.alt_walks(),
            # Each way to leave the bar, and Down after it opens nothing: the bar is left.
            *(Walk(f"{way} leaves the bar, and Down then opens nothing", ["F10", key, "Down"],
                   [title, LEFT, LEFT])
              for way, key in (("Escape on the title", "Escape"), ("F10 on the bar", "F10"),
                               ("Alt on the bar", "Alt_L"))),
            Walk("F10 in a menu closes the menus and leaves the bar, and Down then opens nothing",
                 ["F10", "Down", "F10", "Down"], [title, first, LEFT, LEFT], menus_closed=True),
        ]

    def test_expected_lines_cover_what_matters(self):
        # The walk meets a disabled submenu entry, shortcuts, closed submenus and a checked row.
        lines = self.expected()
        for line in ("Project collapsed", "Reopen collapsed grayed", "Save Ctrl+S",
                     "Notes... F3", "Menu Level collapsed", "Full mode checked", "Simple mode"):
            self.assertIn(line, lines)

    def test_iconbench(self):
        self.run_walks("iconbench", ["iconbench"], self.walks())

    def test_plainbench(self):
        self.run_walks("plainbench", ["plainbench"], self.walks())

    def test_alt_with_window_manager(self):
        # Under openbox the window is managed and activated by it, and keys reach it through it.
        self.run_walks("openbox", ["iconbench", "plainbench"], self.alt_walks(),
                       window_manager="openbox")


if __name__ == "__main__":
    unittest.main(verbosity=2)
