"""End-to-end tests of the application shell: the window Form32 as the X server sees it, its
scaling to the screen's density and the start-up failure. The ways the process ends are in
test_endings.py."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import XSession, poll, program_path, STEP_TIMEOUT  # noqa: E402

DESIGN_CLIENT = (781, 313)


class ShellTestCase(unittest.TestCase):
    def session(self, **options):
        session = XSession(**options)
        self.addCleanup(session.close)
        return session

    def start_probe(self, session):
        """The probe build, up and exposed; returns (program, ready report)."""
        program = session.start("benchprobe")
        return program, program.wait_ready()

    def assert_ends_with(self, program, code):
        self.assertEqual(program.wait_exit(), code, program.describe())


class WindowTest(ShellTestCase):
    def test_one_normal_window_named_form32_with_its_client_size(self):
        session = self.session()
        program, ready = self.start_probe(session)
        window = ready["window"]

        # Exactly one shown top-level window carries the name, and it is the main window.
        self.assertEqual(session.wait_window("^Form32$", program=program), [window])
        self.assertEqual(session.property(window, "WM_NAME"), "Form32")
        self.assertEqual(session.property(window, "_NET_WM_NAME"), "Form32")
        info = session.window_info(window)
        self.assertFalse(info["override_redirect"], "the main window must be managed")
        self.assertEqual(info["map_state"], "IsViewable")

        # No window manager, so no frame: the X window is the client area plus the menu bar.
        self.assertEqual((ready["client"], ready["dpi"], ready["font"]), (DESIGN_CLIENT, 96, -11))
        self.assertGreater(ready["bar"], 0)
        self.assertEqual(session.geometry(window),
                         (DESIGN_CLIENT[0], DESIGN_CLIENT[1] + ready["bar"]))
        self.assertEqual((info["width"], info["height"]), session.geometry(window))
        # The Project title sits in the bar at the top of the window.
        x, y, w, h = ready["titles"]["File1"]
        self.assertTrue(info["x"] <= x and x + w <= info["x"] + info["width"], ready["titles"])
        self.assertEqual((y, h), (info["y"], ready["bar"]))

    def test_window_scales_with_the_screen_density(self):
        # (Xft.dpi, client size, font height): 1171.5, 469.5 and -16.5 round away from zero.
        cases = [(96, (781, 313), -11), (120, (976, 391), -14), (144, (1172, 470), -17)]
        for dpi, client, font in cases:
            with self.subTest(dpi=dpi):
                session = self.session(resources=f"Xft.dpi: {dpi}\n")
                self.assertIn(f"Xft.dpi:\t{dpi}", session.output(["xrdb", "-query"]))
                program, ready = self.start_probe(session)
                self.assertEqual((ready["dpi"], ready["client"], ready["font"]),
                                 (dpi, client, font))
                self.assertEqual(session.geometry(ready["window"]),
                                 (client[0], client[1] + ready["bar"]))
                session.request_close(ready["window"])
                self.assert_ends_with(program, 0)


class StartupFailureTest(ShellTestCase):
    def test_missing_definition_shows_application_error_and_ends_with_1(self):
        session = self.session()
        program = session.start("nodefbench")
        boxes = session.wait_window("^Application Error$", program=program)
        self.assertEqual(len(boxes), 1)
        self.assertEqual(session.find_windows("Form32"), [], "no main window may appear")
        # The box names the error's class and message; the same text goes to stderr.
        poll(lambda: "Resource TForm32 not found" in program.stderr_text, STEP_TIMEOUT,
             "the error text on stderr")
        self.assertIn("EResNotFound", program.stderr_text)
        self.assertIn("Resource TForm32 not found.", program.stderr_text)
        self.assertTrue(program.running(), "the box waits for OK")

        session.run(["xdotool", "windowfocus", "--sync", str(boxes[0])])
        session.run(["xdotool", "key", "Return"])
        self.assert_ends_with(program, 1)


    def test_no_display_ends_with_1_and_says_which(self):
        session = self.session()
        environment = {k: v for k, v in session.env.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        gone = self.display_of_a_server_that_is_gone()
        cases = [
            ({}, "(neither DISPLAY nor WAYLAND_DISPLAY is set)"),
            ({"DISPLAY": gone}, f'(DISPLAY is "{gone}")'),
        ]
        for name in ("iconbench", "plainbench"):
            for extra, why in cases:
                with self.subTest(program=name, display=extra.get("DISPLAY")):
                    run = subprocess.run([program_path(name)], env={**environment, **extra},
                                         stdin=subprocess.DEVNULL, capture_output=True,
                                         text=True, timeout=STEP_TIMEOUT)
                    # Its own failure, not Qt's abort (signal 6, a core dump).
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn(f"{name}: Application Error: no display could be opened "
                                  f"{why}, so the window cannot be shown.", run.stderr)
                    self.assertNotIn("Reinstalling", run.stderr)
                    self.assertEqual(run.stdout, "")


    @staticmethod
    def display_of_a_server_that_is_gone():
        """A display whose server has just ended. Its number is far above those that other tests'
        servers take (they take the lowest free one), so that none of them gets it meanwhile."""
        number = next(n for n in range(4000, 4100)
                      if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        server = subprocess.Popen(["Xvfb", f":{number}", "-nolisten", "tcp"],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            poll(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), STEP_TIMEOUT,
                 "the server's socket")
        finally:
            server.terminate()
            server.wait(timeout=STEP_TIMEOUT)
        poll(lambda: not os.path.exists(f"/tmp/.X11-unix/X{number}"), STEP_TIMEOUT,
             "the server's socket to go")
        return f":{number}"


class ShippedProgramsTest(ShellTestCase):
    def test_shipped_programs_open_form32_silently_and_close_with_0(self):
        session = self.session()
        # The probe build tells the menu bar's height with this server's fonts.
        probe, ready = self.start_probe(session)
        session.request_close(ready["window"])
        self.assert_ends_with(probe, 0)
        expected = (DESIGN_CLIENT[0], DESIGN_CLIENT[1] + ready["bar"])

        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name):
                program = session.start(name)
                windows = session.wait_window("^Form32$", program=program)
                self.assertEqual(len(windows), 1)
                self.assertEqual(session.geometry(windows[0]), expected)
                self.assertFalse(session.window_info(windows[0])["override_redirect"])
                session.request_close(windows[0])
                self.assert_ends_with(program, 0)
                self.assertEqual(program.stdout_lines, [], "the shipped programs print nothing")


if __name__ == "__main__":
    unittest.main(verbosity=2)
