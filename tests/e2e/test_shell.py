"""End-to-end tests of the application shell: the window Form32 as the display server sees it,
its size at the screen's density, its application id, and the start-up failure. The ways the
process ends are in test_endings.py.

WindowCases and StartupFailureCases are written against the session interface (session.py); this
file runs them on Xvfb and test_wayland on sway. The rest is X11's own: the window's X properties,
a missing or lost display, the shipped programs' silence.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_case import BenchCase, app_id, needs  # noqa: E402
from session import STEP_TIMEOUT, poll, program_path  # noqa: E402
from xharness import XSession  # noqa: E402

DESIGN_CLIENT = (781, 313)


def blocky(picture, height, scale):
    """The share of scale x scale blocks on the device-pixel grid of the picture's top `height`
    rows whose pixels are not all one colour: about 0 when a 1x picture was stretched, well above
    it when drawn at scale."""
    mixed = total = 0
    for y in range(0, height - scale + 1, scale):
        for x in range(0, picture.width - scale + 1, scale):
            block = {picture.rows[y + dy][x + dx] for dy in range(scale) for dx in range(scale)}
            total += 1
            mixed += len(block) > 1
    return mixed / total


class WindowCases:
    # DENSITIES, by the session: (label, the session's options, logical DPI, client size, font
    # height, device pixels per logical pixel).

    @needs("list windows", "move the pointer")
    def test_window_size_and_sharpness_at_each_density(self):
        for label, options, dpi, client, font, scale in self.DENSITIES:
            with self.subTest(density=label):
                session, program = self.start_session(**options)
                ready = self.ready
                self.assertEqual((ready["dpi"], ready["client"], ready["font"]),
                                 (dpi, client, font))
                # The window as the display server places it: the client area, the bar and
                # what Qt draws around them (nothing on X11 and sway).
                left, top, right, bottom = ready["frame"]
                x, y, width, height = session.window_rect(self.window)
                self.assertEqual((width, height), (left + client[0] + right,
                                                   top + ready["bar"] + client[1] + bottom))
                # Device pixels: scale times as many, drawn at that density. Qt may draw a first
                # frame at scale 1, before the compositor tells it the output's scale, and draws
                # again at once when it learns it.
                def sharpness():
                    picture = session.grab((x, y, width, height))
                    self.assertEqual((picture.width, picture.height),
                                     (width * scale, height * scale))
                    return blocky(picture, ready["bar"] * scale, scale)
                if scale > 1:
                    poll(lambda: sharpness() > 0.01, STEP_TIMEOUT,
                         "the menu bar drawn at the output's scale", interval=0.1)
                else:
                    sharpness()
                # For review: the window with the Project menu open, Save highlighted.
                menu = self.open_path("File1")
                self.hover(menu, "Save1")
                bottom = max(row.y + row.h for row in menu.values()) + 8
                self.save_artifact(f"menu_{label.replace(' ', '')}.png",
                                   (0, 0, width, max(height, bottom)))
                session.key("Escape")
                session.request_close(self.window)
                self.assertEqual(program.wait_exit(), 0, program.describe())
                self.end_session()

    @needs("list windows")
    def test_app_id_names_the_program(self):
        # The name the desktop matches the window to its entry by, and the window's process.
        with self.SESSION() as session:
            for name in ("iconbench", "plainbench"):
                with self.subTest(program=name):
                    program = session.start(name)
                    [window] = session.wait_window("^Form32$", program)
                    self.assertEqual(session.app_id(window), app_id(session, name))
                    self.assertEqual(session.window_pid(window), program.pid)
                    session.request_close(window)
                    self.assertEqual(program.wait_exit(), 0, program.describe())


class StartupFailureCases:
    @needs("list windows", "type keys")
    def test_missing_definition_shows_application_error_and_ends_with_1(self):
        session = self.SESSION()
        self.addCleanup(session.close)
        program = session.start("nodefbench")
        boxes = session.wait_window("^Application Error$", program)
        self.assertEqual(len(boxes), 1)
        self.assertEqual(session.app_id(boxes[0]), app_id(session, "nodefbench"))
        self.assertEqual(session.find_windows("Form32"), [], "no main window may appear")
        # The box names the error's class and message; the same text goes to stderr.
        poll(lambda: "Resource TForm32 not found" in program.stderr_text, STEP_TIMEOUT,
             "the error text on stderr")
        self.assertIn("EResNotFound", program.stderr_text)
        self.assertIn("Resource TForm32 not found.", program.stderr_text)
        self.assertTrue(program.running(), "the box waits for OK")

        session.focus(boxes[0])
        session.key("Return")
        self.assertEqual(program.wait_exit(), 1, program.describe())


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


class WindowSizeTest(WindowCases, BenchCase):
    SESSION = XSession
    # Xft.dpi scales the window: 1171.5, 469.5 and -16.5 round away from zero.
    DENSITIES = [(f"{dpi} dpi", {"resources": f"Xft.dpi: {dpi}\n"}, dpi, client, font, 1)
                 for dpi, client, font in [(96, (781, 313), -11), (120, (976, 391), -14),
                                           (144, (1172, 470), -17)]]


class MissingDefinitionTest(StartupFailureCases, BenchCase):
    SESSION = XSession


class StartupFailureTest(ShellTestCase):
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
