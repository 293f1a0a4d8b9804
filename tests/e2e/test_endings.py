"""End-to-end tests of every way the bench ends: the close request, the window manager's close (its
close action and Alt+F4), Alt+F4 typed into the window, SIGTERM, SIGHUP and SIGINT, each with the
window idle, with a drop-down menu open and with the error box up; the signals while the display
server is stopped, so that nothing the program asks of it is answered; the loss of the display
server; and, on X11, the main window destroyed by another client.

The cases are written once, in EndingCases, against the session interface (session.py); this file
runs them on Xvfb (with openbox for the window manager's ways) and test_wayland on sway and
mutter. A row that needs what a session cannot do is left out there, and the test says so.

Every way out must end the process with 0. The time from the request to the exit is measured with
a monotonic clock and printed, case by case and as a table at the end. A hang fails: a program
still running HANG seconds after the request; and a signal's ending while the display server is
stopped fails past DEADLINE_BOUND, several times the 0.5 s the program promises.
"""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_case import BenchCase, PROBE, TITLE, needs  # noqa: E402
from session import STEP_TIMEOUT, NotSupported, poll  # noqa: E402
from xharness import XSession  # noqa: E402

# Far above any ending seen (well under a second, also under sanitizers on a loaded machine): a
# program that has not ended by then hangs.
HANG = 30.0
# The program promises to end 0.5 s after a signal even when its display server does not answer:
# several times that fails.
DEADLINE_BOUND = 3.0
# The program promises to end within a second of its window's destruction by another client.
DESTROYED_BOUND = 5.0


def close_request(case):
    case.session.request_close(case.window)


def window_manager_close(case):
    # openbox's close action on the main window: it sends the close request.
    case.session.request_window_manager_close(case.window)


def alt_f4(case):
    # As a person presses it, Alt first: an open menu closes on the Alt press (F4 then reaches
    # openbox's binding) or, while it is still closing, takes the F4 itself. The time includes
    # the 0.1 s between the keys (and on X11 the start of xdotool).
    case.session.press_keys("keydown", "alt", "sleep", "0.1", "key", "F4", "keyup", "alt")


def sending(signum):
    def send(case):
        case.program.send_signal(signum)
    return send


# (name, the session's options, what it needs of the session, the request). The close request is
# the display server's: WM_DELETE_WINDOW on X11, xdg_toplevel.close from sway's kill, and mutter's
# own Alt+F4 shortcut to the focused window.
WAYS = [
    ("close request", {}, (), close_request),
    ("window manager close", {"window_manager": "openbox"}, ("run a window manager",),
     window_manager_close),
    ("Alt+F4", {"window_manager": "openbox"}, ("run a window manager", "type keys"), alt_f4),
    # Without a window manager the key reaches the program, which closes its active window.
    ("Alt+F4 without a window manager", {}, ("type keys",), alt_f4),
    ("SIGTERM", {}, (), sending(signal.SIGTERM)),
    ("SIGHUP", {}, (), sending(signal.SIGHUP)),
    ("SIGINT", {}, (), sending(signal.SIGINT)),
]
# (state, what it needs of the session)
STATES = [("idle", ()), ("menu open", ("type keys",)),
          ("error box up", ("type keys", "list windows"))]
SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
# What the display's loss is called in the program's line, by the variable that names the display.
LOST = {"DISPLAY": "the X server", "WAYLAND_DISPLAY": "the Wayland compositor"}


class EndingCases:
    def left_out(self, rows):
        """The rows whose needs the session meets; says which are left out, and why."""
        kept = []
        for name, wanted in rows:
            missing = [ability for ability in wanted if not self.SESSION.supports(ability)]
            if missing:
                print(f"\n  {name} left out: {NotSupported(self.SESSION, missing[0])}",
                      file=sys.stderr, end="")
            else:
                kept.append(name)
        return kept

    def timed_exit(self, since):
        """(exit code, seconds from `since` to the exit); fails only on a hang."""
        code = self.program.wait_exit(HANG)
        return code, time.monotonic() - since

    def test_every_way_out_ends_with_0_in_every_state(self):
        ways = {name: (options, request) for name, options, _, request in WAYS}
        states = self.left_out([(state, wanted) for state, wanted in STATES])
        times = []
        for way in self.left_out([(name, wanted) for name, _, wanted, _ in WAYS]):
            options, request = ways[way]
            for state in states:
                with self.subTest(way=way, state=state):
                    session, program = self.start_session(**options)
                    if state == "menu open":
                        self.open_menu()
                    elif state == "error box up":
                        self.show_error_box()
                        if request is alt_f4:
                            # The box has the focus: Alt+F4 closes the box, as its Close button
                            # would, and the main window stays and gets the focus back. A
                            # second Alt+F4, now on the main window, ends the program.
                            request(self)
                            poll(lambda: not self.boxes(), STEP_TIMEOUT,
                                 "Alt+F4 to close the error box")
                            self.assertTrue(program.running(), program.describe())
                            self.assertEqual(session.find_windows("^Form32$"), [self.window])
                            self.wait_focus(self.window, "the main window to have the focus")

                    start = program.line_count()
                    since = time.monotonic()
                    request(self)
                    code, seconds = self.timed_exit(since)
                    times.append((way, state, seconds))
                    print(f"\n  {way} / {state}: exit {code} after {seconds:.3f} s",
                          file=sys.stderr, end="")
                    self.assertEqual(code, 0, program.describe())
                    # The event loop ended: the program did not wait for its deadline.
                    self.assertIn("quit", program.lines_since(start), program.describe())
                    if request is not alt_f4:
                        # A close request or a signal types no key into the program.
                        self.assertEqual([line for line in program.lines_since(start)
                                          if line.startswith("key ")], [], program.describe())
                    if session.supports("list windows"):
                        self.assertEqual(session.find_windows("^Form32$"), [])
                    self.end_session()
        self.print_times(times)

    @needs("stop the display server")
    def test_signals_end_the_program_while_the_display_server_does_not_answer(self):
        # A stopped server leaves the program's calls to it unanswered: taking the window down
        # waits for ever. The ending must not wait on it. It must end within DEADLINE_BOUND.
        for signum in SIGNALS:
            with self.subTest(signal=signum.name):
                session, program = self.start_session()
                session.stop_server()
                try:
                    since = time.monotonic()
                    program.send_signal(signum)
                    code, seconds = self.timed_exit(since)
                finally:
                    session.resume_server()
                print(f"\n  {signum.name} / {self.session_name} stopped: exit {code} after "
                      f"{seconds:.3f} s", file=sys.stderr, end="")
                self.assertEqual(code, 0, program.describe())
                self.assertLess(seconds, DEADLINE_BOUND, program.describe())
                self.end_session()

    def test_losing_the_display_server_ends_with_1_and_names_the_display(self):
        for state in self.left_out([("idle", ()), ("menu open", ("type keys",))]):
            with self.subTest(state=state):
                session, program = self.start_session()
                if state == "menu open":
                    self.open_menu()
                since = time.monotonic()
                session.kill_server()
                code, seconds = self.timed_exit(since)
                print(f"\n  {self.session_name} lost / {state}: exit {code} after "
                      f"{seconds:.3f} s", file=sys.stderr, end="")
                # An exit of its own, not a crash, and one line in the program's words that
                # names the display.
                self.assertEqual(code, 1, program.describe())
                variable = session.DISPLAY_VARIABLE
                self.assertEqual(program.stderr_lines, [
                    f'{PROBE}: Application Error: the display was lost ({variable} is '
                    f'"{session.display}"): {LOST[variable]} ended or broke the connection, so '
                    'the window is gone.'], program.describe())
                self.end_session()


class EndingsTest(EndingCases, BenchCase):
    SESSION = XSession

    def test_the_window_destroyed_by_another_client_ends_with_0(self):
        """xdotool windowclose destroys the X window (XDestroyWindow): no close request comes,
        and a program whose one window is gone has nothing left to show. It must end with 0,
        within a second (failing past DESTROYED_BOUND), and say nothing of the X calls on the
        window that is gone. Both programs idle, with openbox and without; the probe with a
        menu open and with the error box up. X11's alone: a Wayland client cannot destroy
        another's window, and the compositor's close is the close request."""
        cases = [(name, manager, "idle") for manager in (None, "openbox")
                 for name in ("iconbench", "plainbench")]
        cases += [(PROBE, "openbox", state) for state in ("menu open", "error box up")]
        times = []
        for name, manager, state in cases:
            way = f"{name}, {manager or 'no window manager'}"
            with self.subTest(program=name, window_manager=manager, state=state):
                if name == PROBE:
                    session, program = self.start_session(window_manager=manager)
                    if state == "menu open":
                        self.open_menu()
                    else:
                        self.show_error_box()
                    window = self.window
                else:
                    self.session = session = XSession(window_manager=manager)
                    self.addCleanup(session.close)
                    self.program = program = session.start(name)
                    [window] = session.wait_window("^Form32$", program)
                since = time.monotonic()
                session.xdotool("windowclose", str(window))
                code, seconds = self.timed_exit(since)
                times.append((way, state, seconds))
                print(f"\n  {way} / {state}: exit {code} {seconds:.3f} s after the window was "
                      "destroyed", file=sys.stderr, end="")
                self.assertEqual(code, 0, program.describe())
                self.assertLess(seconds, DESTROYED_BOUND, program.describe())
                self.assertEqual(program.stderr_lines, [], program.describe())
                if name == PROBE:
                    self.assertIn("quit", program.lines_since(0), program.describe())
                self.assertEqual(session.find_windows(f"^({re.escape(TITLE)}|Form32)$"), [])
                self.end_session()
        self.print_times(times)


if __name__ == "__main__":
    unittest.main(verbosity=2)
