"""The bench on native Wayland compositors: the end-to-end cases that the X11 tests' files write
against the session interface (session.py), run on a headless sway and a headless mutter, and
what is Wayland's own.

On a headless sway (SwaySession): the window's size and sharpness at output scales 1 and 2, its
app id, keys and the pointer reaching it at scale 2, the shortcut keys under the us, de, ru and gr
layouts, rows chosen with the pointer, hints, F1 on a highlighted row and its error box, every way
out ending with exit code 0, also while sway is stopped, the menu as AT-SPI reads it (with its own
session and AT-SPI buses), and the Application Error box of the build without its definition,
ending with 1.

On a headless mutter (MutterSession), GNOME's compositor, where Qt draws the window's title bar
and border itself: the window's and the client area's size, as the screen shows them (a
screenshot of the window goes to the artifacts folder as mutter_window.png); the menu over AT-SPI
with Français chosen by its action; the signals and mutter's close request ending with 0, also
while mutter is stopped. mutter lists no windows and its keyboard does not drive the window as
typed (MutterSession.CANNOT), so the cases that need keys, the pointer or the window list run on
sway only; the endings test prints the rows it leaves out.

On both, the loss of the compositor ends the program with 1 and one line that names the display.

On Wayland, Qt scales by the output's integer scale even with QT_ENABLE_HIGHDPI_SCALING=0: the
screen's logical DPI stays 96, the window is sized in logical pixels and drawn at scale times as
many device pixels. So the window at scale 2 is the design's 781x313 client area, 1562x626 device
pixels on the output, with the 11 px font drawn at 22 device pixels. Screenshots of the menu at
scales 1 and 2 and of the error box go to the artifacts folder (sway_*.png).
"""

import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_case import PROBE, BenchCase  # noqa: E402
from mutter_session import MutterSession  # noqa: E402
from session import STEP_TIMEOUT, poll  # noqa: E402
from sway_session import SwaySession  # noqa: E402
from test_accessibility import AccessibilityCases  # noqa: E402
from test_endings import EndingCases  # noqa: E402
from test_keys_and_help import HelpAndHintCases, ShortcutKeyCases  # noqa: E402
from test_project_menu import ChoosingWithThePointerCases  # noqa: E402
from test_shell import StartupFailureCases, WindowCases  # noqa: E402

# The design's client area and font at 96 DPI, the screen's logical DPI at every output scale.
AT_96_DPI = (96, (781, 313), -11)


class WindowOnSway(WindowCases, BenchCase):
    SESSION = SwaySession
    DENSITIES = [(f"scale {scale}", {"scale": scale}, *AT_96_DPI, scale) for scale in (1, 2)]

    def test_keyboard_and_pointer_reach_the_window_at_scale_2(self):
        session, program = self.start_session(scale=2)
        rows = self.open_path("File1")
        self.assertEqual(rows["Save1"].text, "Save\\tCtrl+S")
        session.key("Escape")
        self.assert_ctrl_s_chooses_save()


class MissingDefinitionOnSway(StartupFailureCases, BenchCase):
    SESSION = SwaySession


class ShortcutKeysOnSway(ShortcutKeyCases, BenchCase):
    SESSION = SwaySession


class HelpAndHintOnSway(HelpAndHintCases, BenchCase):
    SESSION = SwaySession


class ChoosingWithThePointerOnSway(ChoosingWithThePointerCases, BenchCase):
    SESSION = SwaySession


class AccessibilityOnSway(AccessibilityCases, unittest.TestCase):
    SESSION = SwaySession
    program_name = PROBE


class EndingsOnSway(EndingCases, BenchCase):
    SESSION = SwaySession


def window_box(path):
    """The bounding box (x, y, w, h) of a screenshot's light grey pixels: on mutter's dark blue
    desktop, the window with the title bar and border that Qt draws in the window's colour.
    None when there is none."""
    result = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                            check=True)
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          check=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    data = result.stdout
    xs, ys = [], []
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        pixels = [row[3 * x:3 * x + 3] for x in range(width)]
        light = [x for x, rgb in enumerate(pixels) if min(rgb) > 200 and max(rgb) - min(rgb) < 12]
        if light:
            xs += (light[0], light[-1])
            ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


class WindowOnMutter(BenchCase):
    SESSION = MutterSession

    def test_window_and_client_size_as_the_screen_shows_them(self):
        session, program = self.start_session()
        ready = self.ready
        self.assertEqual((ready["dpi"], ready["client"]), (96, (781, 313)))
        left, top, right, bottom = ready["frame"]
        self.assertGreater(top, 0, "Qt draws the title bar on mutter")
        # The probe's report comes with the first frame drawn, a little before mutter shows it,
        # and mutter grows a new window into place: the size counts once two shots agree. mutter
        # lists no windows: the window is found on the screenshot.
        boxes = [None]

        def settled_box():
            boxes.append(window_box(self.save_artifact("window.png")))
            return boxes[-1] if boxes[-1] is not None and boxes[-1] == boxes[-2] else None
        x, y, width, height = poll(settled_box, STEP_TIMEOUT, "mutter to show the window whole",
                                   interval=0.1)
        print(f"mutter showed the window as {boxes[1:]}", file=sys.stderr)
        self.assertEqual((width, height),
                         (left + 781 + right, top + ready["bar"] + 313 + bottom))
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0, program.describe())


class AccessibilityOnMutter(AccessibilityCases, unittest.TestCase):
    SESSION = MutterSession
    program_name = PROBE


class EndingsOnMutter(EndingCases, BenchCase):
    SESSION = MutterSession


if __name__ == "__main__":
    unittest.main(verbosity=2)
