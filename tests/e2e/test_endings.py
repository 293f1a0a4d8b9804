"""End-to-end tests of every way the bench ends on a real X server: the close request, the window
manager's close (its close action and Alt+F4), SIGTERM, SIGHUP and SIGINT, each with the window
idle, with a drop-down menu open and with the error box up; the signals while the X server is
stopped, so that nothing the program asks of it is answered; and the loss of the X server.

A way out must end the process with 0 within one second of the request. The time is taken with a
monotonic clock from the request to the exit; a hang is declared only after EXIT_TIMEOUT, so a
slow machine shows as a time over the bound, not as a hang. Each case prints what it measured.
"""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import EXIT_TIMEOUT, STEP_TIMEOUT, XSession, poll  # noqa: E402

PROGRAM = "benchprobe"
TITLE = "benchprobe"  # the error box's caption: the application title
ENDING_BOUND = 1.0


def close_request(session, program, ready):
    session.request_close(ready["window"])


def window_manager_close(session, program, ready):
    # openbox's close action on the main window: it sends the close request.
    session.request_window_manager_close(ready["window"])


def alt_f4(session, program, ready):
    # As a person presses it, Alt first: an open menu closes on the Alt press (F4 then reaches
    # openbox's binding) or, while it is still closing, takes the F4 itself. The time includes
    # the start of xdotool and the 0.1 s between the keys.
    session.xdotool("keydown", "alt", "sleep", "0.1", "key", "F4", "keyup", "alt")


def sending(signum):
    def send(session, program, ready):
        program.send_signal(signum)
    return send


# (name, window manager, the request)
WAYS = [
    ("close request", None, close_request),
    ("window manager close", "openbox", window_manager_close),
    ("Alt+F4", "openbox", alt_f4),
    # Without a window manager the key reaches the program, which closes its active window.
    ("Alt+F4 without a window manager", None, alt_f4),
    ("SIGTERM", None, sending(signal.SIGTERM)),
    ("SIGHUP", None, sending(signal.SIGHUP)),
    ("SIGINT", None, sending(signal.SIGINT)),
]
STATES = ["idle", "menu open", "error box up"]


class EndingTestCase(unittest.TestCase):
    def session(self, window_manager=None):
        session = XSession(window_manager=window_manager)
        self.addCleanup(session.close)
        return session

    def start(self, session):
        """The probe build, exposed and holding the keyboard focus; returns (program, ready)."""
        program = session.start(PROGRAM)
        ready = program.wait_ready()
        if session.wm:
            poll(lambda: session.run(["xprop", "-id", str(ready["window"]),
                                      "_NET_FRAME_EXTENTS"]).stdout.count(b"=") == 1,
                 STEP_TIMEOUT, "openbox to frame the window")
            session.run(["xdotool", "windowactivate", "--sync", str(ready["window"])])
        else:
            session.focus(ready["window"])
        return program, ready

    def popups(self, session, ready):
        return session.popup_windows(PROGRAM, ready["window"])

    def open_menu(self, session, program, ready):
        """Opens the Project menu from the keyboard: Alt puts the bar in menu mode (no title has
        an access key) and Down drops the menu with its first row highlighted."""
        start = program.line_count()
        session.key("alt")
        session.key("Down")
        program.wait_menu("File1", start)
        poll(lambda: self.popups(session, ready), STEP_TIMEOUT, "the menu's window to map")

    def show_error_box(self, session, program, ready):
        """F1 on the highlighted row: the menus close and the modal error box comes up."""
        self.open_menu(session, program, ready)
        start = program.line_count()
        session.key("F1")
        program.wait_line(r"error No context-sensitive help installed\.", start)
        boxes = session.wait_window(f"^{re.escape(TITLE)}$", STEP_TIMEOUT, program)
        poll(lambda: not self.popups(session, ready), STEP_TIMEOUT, "the menus to close")
        if session.wm:
            poll(lambda: session.output(["xdotool", "getactivewindow"]).strip()
                 == str(boxes[0]), STEP_TIMEOUT, "the error box to be the active window")
        else:
            session.focus(boxes[0])
        return boxes[0]

    def timed_exit(self, program, since):
        """(exit code, seconds from `since` to the exit); fails after EXIT_TIMEOUT."""
        code = program.wait_exit(EXIT_TIMEOUT)
        return code, time.monotonic() - since


class WaysOutTest(EndingTestCase):
    def test_every_way_out_ends_with_0_within_a_second_in_every_state(self):
        for way, window_manager, request in WAYS:
            for state in STATES:
                with self.subTest(way=way, state=state):
                    session = self.session(window_manager)
                    program, ready = self.start(session)
                    box = None
                    if state == "menu open":
                        self.open_menu(session, program, ready)
                    elif state == "error box up":
                        box = self.show_error_box(session, program, ready)

                    if way.startswith("Alt+F4") and box is not None:
                        # The box is the active window: Alt+F4 closes the box, as its Close
                        # button would, and the main window stays. A second Alt+F4, now on
                        # the main window, ends the program.
                        request(session, program, ready)
                        poll(lambda: not session.find_windows(f"^{re.escape(TITLE)}$"),
                             STEP_TIMEOUT, "Alt+F4 to close the error box")
                        self.assertTrue(program.running(), program.describe())
                        self.assertTrue(session.find_windows("^Form32$"))
                        if session.wm:
                            poll(lambda: session.output(["xdotool", "getactivewindow"]).strip()
                                 == str(ready["window"]), STEP_TIMEOUT,
                                 "the main window to be active again")
                        else:
                            session.focus(ready["window"])

                    since = time.monotonic()
                    request(session, program, ready)
                    code, seconds = self.timed_exit(program, since)
                    print(f"\n  {way} / {state}: exit {code} after {seconds:.3f} s",
                          file=sys.stderr, end="")
                    self.assertEqual(code, 0, program.describe())
                    self.assertLessEqual(seconds, ENDING_BOUND, program.describe())
                    self.assertEqual(session.find_windows("^Form32$"), [])


class BlockedEndingTest(EndingTestCase):
    def test_signals_end_the_program_while_the_x_server_does_not_answer(self):
        # A stopped server leaves the program's calls to it unanswered: taking the window down
        # waits for ever. The ending must not wait on it. Only a hang fails.
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=signum.name):
                session = self.session()
                program, ready = self.start(session)
                session.xvfb.send_signal(signal.SIGSTOP)
                try:
                    since = time.monotonic()
                    program.send_signal(signum)
                    code, seconds = self.timed_exit(program, since)
                finally:
                    session.xvfb.send_signal(signal.SIGCONT)
                print(f"\n  {signum.name} / X server stopped: exit {code} after {seconds:.3f} s",
                      file=sys.stderr, end="")
                self.assertEqual(code, 0, program.describe())


class ServerLossTest(EndingTestCase):
    def test_losing_the_x_server_ends_the_process_with_a_failure(self):
        for state in ("idle", "menu open"):
            with self.subTest(state=state):
                session = self.session()
                program, ready = self.start(session)
                if state == "menu open":
                    self.open_menu(session, program, ready)
                since = time.monotonic()
                session.xvfb.kill()
                session.xvfb.wait(timeout=STEP_TIMEOUT)
                code, seconds = self.timed_exit(program, since)
                print(f"\n  X server lost / {state}: exit {code} after {seconds:.3f} s",
                      file=sys.stderr, end="")
                # An exit of its own, not a crash, and one line in the program's words that
                # names the display.
                self.assertEqual(code, 1, program.describe())
                self.assertEqual(program.stderr_lines, [
                    f'{PROGRAM}: Application Error: the display was lost (DISPLAY is '
                    f'"{session.display}"): the X server ended or broke the connection, so the '
                    'window is gone.'], program.describe())


if __name__ == "__main__":
    unittest.main(verbosity=2)
