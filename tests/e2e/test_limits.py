"""The bench on a machine with little room: under an address-space limit at which a bare Qt window
(benchref) still opens, both programs open their window and end with 0 on SIGTERM.

benchref goes first under each limit, so that a limit too small for any Qt window shows as
benchref's failure, not the bench's. Under a limit at which benchref opens no window either, the
programs must still not crash: SIGTERM ends them with 0. The program promises to end within 0.5 s
of a signal; a case fails past DEADLINE and prints the time.
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import XSession  # noqa: E402

PROGRAMS = ("iconbench", "plainbench")
# ulimit -v 120000: a bare Qt window opens; the bench's font thread once took what it needed.
# ulimit -v 100000: no Qt window opens; the font thread could not even be started.
WITH_A_WINDOW = 120_000 * 1024
WITHOUT_A_WINDOW = 100_000 * 1024
DEADLINE = 3.0  # several times the 0.5 s the program promises


def limited(limit):
    return ("prlimit", f"--as={limit}", "--")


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
