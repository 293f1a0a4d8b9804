"""The bench on a machine with little room: under an address-space limit at which a bare Qt window
(benchref) still opens, both programs open their window and end with 0 on SIGTERM; under the
fewest file descriptors with which benchref opens every time, they open every time too.

benchref goes first under each limit, so that a limit too small for any Qt window shows as
benchref's failure, not the bench's. Under a limit at which benchref opens no window either, the
programs must still not crash: SIGTERM ends them with 0. The program promises to end within 0.5 s
of a signal; a case fails past DEADLINE and prints the time.

Descriptors run short now and then, not every time (a thread of Qt's making its wake-up
descriptor, the X server handing over a window's image), so each program is started many times
at benchref's floor, found by the test on this machine. Below the floor a start must fail in the
program's own words about descriptors, with a nonzero exit, not as a lost display or GLib's trap.
"""

import collections
import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession  # noqa: E402
from session import STEP_TIMEOUT  # noqa: E402
from xharness import XSession  # noqa: E402

PROGRAMS = ("iconbench", "plainbench")
# ulimit -v 120000: a bare Qt window opens; the bench's font thread once took what it needed.
# ulimit -v 100000: no Qt window opens; the font thread could not even be started.
WITH_A_WINDOW = 120_000 * 1024
WITHOUT_A_WINDOW = 100_000 * 1024
DEADLINE = 3.0  # several times the 0.5 s the program promises
# Descriptors (ulimit -n): benchref opens every time from its floor up; the floor is searched for
# from FEW_DESCRIPTORS down, each limit tried FLOOR_TRIES times. 16 is far above any floor seen
# (8 on Xvfb here: the X connection, three wake-up descriptors of Qt's threads, one for the
# window's image; 10 with a session bus and an AT-SPI bus, each a connection), and far below the
# usual 1024. Both desktops, since the buses move the floor and add the program's own look at them.
FEW_DESCRIPTORS = 16
DESKTOPS = [("openbox", XSession), ("openbox and buses", AtspiSession)]
FLOOR_TRIES = 5
STARTS_AT_THE_FLOOR = 40
STARTS_BELOW_THE_FLOOR = 2
FAILURES_SHOWN = 5
# Below this the dynamic loader cannot load the program's libraries: nothing of it runs.
LOWEST_LIMIT = 4
OUT_OF_DESCRIPTORS = re.compile(
    r"(iconbench|plainbench): Application Error: out of file descriptors \(ulimit -n is (\d+)\): "
    r"the window needs more than the process may open, so the program ends\.")


def limited(limit):
    return ("prlimit", f"--as={limit}", "--")


def few_descriptors(limit):
    return ("prlimit", f"--nofile={limit}", "--")


class LimitsTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession()
        self.addCleanup(self.session.close)

    def ended_by_sigterm(self, program):
        since = time.monotonic()
        program.send_signal(signal.SIGTERM)
        code = program.wait_exit()
        seconds = time.monotonic() - since
        print(f"\n  {program.name}: exit {code} {seconds:.3f} s after SIGTERM", file=sys.stderr,
              end="")
        self.assertEqual(code, 0, program.describe())
        self.assertLess(seconds, DEADLINE, program.describe())

    def test_where_a_bare_window_opens_the_bench_opens(self):
        reference = self.session.start("benchref", wrapper=limited(WITH_A_WINDOW))
        [window] = self.session.wait_window("^benchref$", reference)
        self.session.request_close(window)
        self.assertEqual(reference.wait_exit(), 0, reference.describe())
        for name in PROGRAMS:
            with self.subTest(program=name):
                program = self.session.start(name, wrapper=limited(WITH_A_WINDOW))
                self.session.wait_window("^Form32$", program)
                self.ended_by_sigterm(program)

    def opens_and_closes(self, name, limit, title="^Form32$"):
        """Starts a program under `limit` descriptors and, once its window shows, sends the close
        request; says how that went: "window, exit 0" when all is well."""
        program = self.session.start(name, wrapper=few_descriptors(limit))
        try:
            [window] = self.session.wait_window(title, program, timeout=STEP_TIMEOUT)
        except AssertionError:
            running = program.running()
            program.stop()
            return "still up without a window" if running else f"exit {program.wait_exit()}"
        self.session.request_close(window)
        try:
            return f"window, exit {program.wait_exit()}"
        except AssertionError:
            program.stop()
            return "window, still up after the close request"

    def descriptor_floor(self, desktop):
        """The fewest descriptors with which benchref opens its window FLOOR_TRIES times in a
        row, searched for downward from FEW_DESCRIPTORS."""
        floor = None
        for limit in range(FEW_DESCRIPTORS, LOWEST_LIMIT - 1, -1):
            if any(self.opens_and_closes("benchref", limit, "^benchref$") != "window, exit 0"
                   for _ in range(FLOOR_TRIES)):
                break
            floor = limit
        self.assertIsNotNone(floor, f"benchref does not open under {FEW_DESCRIPTORS} descriptors")
        print(f"\n  {desktop}: benchref opens from {floor} descriptors up", file=sys.stderr,
              end="")
        return floor

    def test_where_a_bare_window_opens_with_few_descriptors_the_bench_opens(self):
        self.session.close()
        for desktop, session_class in DESKTOPS:
            with self.subTest(desktop=desktop):
                self.session = session_class(window_manager="openbox")
                self.addCleanup(self.session.close)
                self.few_descriptors_on_one_desktop(desktop)
                self.session.close()

    def few_descriptors_on_one_desktop(self, desktop):
        floor = self.descriptor_floor(desktop)
        for name in PROGRAMS:
            with self.subTest(program=name, descriptors=floor):
                outcomes = collections.Counter()
                for _ in range(STARTS_AT_THE_FLOOR):
                    outcomes[self.opens_and_closes(name, floor)] += 1
                    if outcomes.total() - outcomes["window, exit 0"] == FAILURES_SHOWN:
                        break  # the fault is shown; a stalled start costs STEP_TIMEOUT
                print(f"\n  {desktop}: {name} under {floor} descriptors: {dict(outcomes)}",
                      file=sys.stderr, end="")
                self.assertEqual(outcomes, {"window, exit 0": STARTS_AT_THE_FLOOR})
        # Below the floor each start fails: in the program's words, with a nonzero exit.
        for limit in range(floor - 1, LOWEST_LIMIT - 1, -1):
            for name in PROGRAMS:
                for _ in range(STARTS_BELOW_THE_FLOOR):
                    with self.subTest(program=name, descriptors=limit):
                        program = self.session.start(name, wrapper=few_descriptors(limit))
                        code = program.wait_exit(STEP_TIMEOUT)
                        print(f"\n  {desktop}: {name} under {limit} descriptors: exit {code}",
                              file=sys.stderr, end="")
                        self.assertNotEqual(code, 0, program.describe())
                        said = [m.groups() for m in map(OUT_OF_DESCRIPTORS.fullmatch,
                                                        program.stderr_lines) if m]
                        self.assertEqual(said, [(name, str(limit))], program.describe())
                        self.assertNotIn("display was lost", program.stderr_text)
                        self.assertEqual(self.session.find_windows("^Form32$"), [])

    def test_where_no_window_opens_the_bench_does_not_crash(self):
        reference = self.session.start("benchref", wrapper=limited(WITHOUT_A_WINDOW))
        # benchref stays up without a window: give it the time a window takes.
        time.sleep(2.0)
        self.assertTrue(reference.running(), reference.describe())
        self.assertEqual(self.session.find_windows("^benchref$"), [])
        reference.stop()
        for name in PROGRAMS:
            with self.subTest(program=name):
                program = self.session.start(name, wrapper=limited(WITHOUT_A_WINDOW))
                time.sleep(2.0)
                self.assertTrue(program.running(), program.describe())
                self.ended_by_sigterm(program)


if __name__ == "__main__":
    unittest.main(verbosity=2)
