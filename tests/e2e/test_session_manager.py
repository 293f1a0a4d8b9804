"""The bench under a real X session manager: xfce4-session on the test's display and private session
bus, the program started with SESSION_MANAGER naming it, as a desktop starts its programs.

A logout (xfce4-session-logout --logout, and --fast, which saves no session) must end the program
with 0 in every state (idle, a menu open, the help error box up), and the session the manager
saves must name no bench program: the bench saves nothing, and nothing asks to start it again at
the next login. The times from the logout to the exit are printed; a program that has not ended
HANG seconds after the logout fails.

It needs xfce4-session (and what e2e_endings needs).
"""

import glob
import os
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession  # noqa: E402
from bench_case import PROBE, BenchCase  # noqa: E402
from session import START_TIMEOUT, STEP_TIMEOUT, poll, stop_group  # noqa: E402
from test_endings import HANG  # noqa: E402

BENCH_PROGRAMS = ("iconbench", "plainbench", PROBE)


class SessionManagerTest(BenchCase):
    SESSION = AtspiSession  # for the session bus the logout is asked on

    def start_session_manager(self):
        """xfce4-session on the session's display and bus, in a process group of its own (it
        starts helpers of its own, such as xfsettingsd), with no system-wide autostart entries;
        the programs started from then on connect to it."""
        session = self.session
        env = dict(session.env, XDG_CONFIG_DIRS=os.path.join(session.tmp, "no-config-dirs"),
                   XDG_CACHE_HOME=os.path.join(session.home, ".cache"))
        self.manager_log = open(os.path.join(session.tmp, "xfce4-session.log"), "w+b")
        self.addCleanup(self.manager_log.close)
        manager = subprocess.Popen(["xfce4-session"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=self.manager_log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.manager = manager
        self.addCleanup(stop_group, manager)
        listening = f"/tmp/.ICE-unix/{manager.pid}"
        poll(lambda: manager.poll() is not None or os.path.exists(listening), START_TIMEOUT,
             "xfce4-session to listen")
        if manager.poll() is not None:
            self.fail(f"xfce4-session ended ({manager.returncode}):\n{self.manager_output()}")
        host = socket.gethostname()
        session.env["SESSION_MANAGER"] = f"local/{host}:@{listening},unix/{host}:{listening}"
        session.env["XDG_CACHE_HOME"] = env["XDG_CACHE_HOME"]
        # The failsafe session's clients are started (those that are installed) before a new
        # client is taken in as one of the session.
        time.sleep(1.0)

    def manager_output(self):
        self.manager_log.seek(0)
        return self.manager_log.read().decode("utf-8", "replace")

    def start(self, program_name):
        """The session, the session manager, and the program in it with its window active."""
        self.session = self.SESSION()
        self.addCleanup(self.session.close)
        self.start_session_manager()
        self.program = self.session.start(program_name)
        [self.window] = self.session.wait_window("^Form32$", self.program)
        self.session.focus(self.window)
        if program_name == PROBE:
            self.program.wait_line("active")

    def saved_sessions(self):
        """What xfce4-session saved, file by file."""
        files = glob.glob(os.path.join(self.session.home, ".cache", "sessions", "*"))
        texts = {}
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                texts[os.path.basename(path)] = f.read()
        return texts

    def log_out(self, fast):
        since = time.monotonic()
        self.session.run(["xfce4-session-logout", "--logout"] + (["--fast"] if fast else []))
        code = self.program.wait_exit(HANG)
        return code, time.monotonic() - since

    def test_a_logout_ends_the_bench_with_0_and_saves_no_restart(self):
        cases = [(PROBE, state, fast) for state in ("idle", "menu open", "error box up")
                 for fast in (False, True)]
        cases += [(name, "idle", False) for name in ("iconbench", "plainbench")]
        times = []
        for program_name, state, fast in cases:
            how = "logout --fast" if fast else "logout"
            with self.subTest(program=program_name, state=state, how=how):
                self.start(program_name)
                if state == "menu open":
                    self.open_menu()
                elif state == "error box up":
                    self.show_error_box()
                code, seconds = self.log_out(fast)
                times.append((f"{program_name} {how}", state, seconds))
                print(f"\n  {program_name} / {how} / {state}: exit {code} after {seconds:.3f} s",
                      file=sys.stderr, end="")
                self.assertEqual(code, 0, self.program.describe())
                poll(lambda: self.manager.poll() is not None, STEP_TIMEOUT,
                     "xfce4-session to end the session")
                saved = self.saved_sessions()
                if not fast:
                    self.assertTrue(saved, "xfce4-session saved no session:\n"
                                    + self.manager_output())
                for name, text in saved.items():
                    for bench in BENCH_PROGRAMS:
                        self.assertNotIn(bench, text, f"{name} would start {bench} again:\n{text}")
                self.end_session()
        self.print_times(times)


if __name__ == "__main__":
    unittest.main(verbosity=2)
