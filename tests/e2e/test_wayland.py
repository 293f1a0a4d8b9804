"""The bench on a native Wayland compositor (headless sway): the window's size and sharpness at
output scales 1 and 2, its app id, input reaching it, and SIGTERM ending it with exit code 0.

On Wayland, Qt scales by the output's integer scale even with QT_ENABLE_HIGHDPI_SCALING=0: the
screen's logical DPI stays 96, the window is sized in logical pixels and drawn at scale times as
many device pixels. So the window at scale 2 is the design's 781x313 client area, 1562x626 device
pixels on the output, with the 11 px font drawn at 22 device pixels.
"""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from wharness import WaylandSession  # noqa: E402

PROBE = "benchprobe"


def blocky(width, height, rows, scale):
    """The share of scale x scale blocks on the device-pixel grid whose pixels are not all one
    colour: about 0 when a 1x picture was stretched, well above it when drawn at scale."""
    mixed = total = 0
    for y in range(0, height - scale + 1, scale):
        for x in range(0, width - scale + 1, scale):
            block = {rows[y + dy][x + dx] for dy in range(scale) for dx in range(scale)}
            total += 1
            mixed += len(block) > 1
    return mixed / total


class WindowOnWayland(unittest.TestCase):
    def test_size_and_sharpness_at_each_scale(self):
        for scale in (1, 2):
            with self.subTest(scale=scale), WaylandSession(scale=scale) as session:
                program = session.start(PROBE)
                ready = program.wait_ready()
                window = session.wait_window("org.menubench." + PROBE, program)
                rect = window["rect"]
                # Logical pixels: the design's client area, as at 96 DPI on X11.
                self.assertEqual((ready["dpi"], ready["client"], ready["font"]),
                                 (96, (781, 313), -11))
                self.assertEqual((rect["width"], rect["height"]),
                                 (781, 313 + ready["bar"]))
                # Device pixels: scale times as many, drawn at that density.
                width, height, rows = session.screenshot(
                    (rect["x"], rect["y"], rect["width"], rect["height"]))
                self.assertEqual((width, height),
                                 (781 * scale, (313 + ready["bar"]) * scale))
                if scale > 1:
                    bar = [row for row in rows[: ready["bar"] * scale]]
                    self.assertGreater(blocky(width, len(bar), bar, scale), 0.01)
                program.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_app_id_names_the_program(self):
        with WaylandSession() as session:
            for name in ("iconbench", "plainbench"):
                with self.subTest(program=name):
                    program = session.start(name)
                    window = session.wait_window("org.menubench." + name, program)
                    self.assertEqual(window["pid"], program.pid)
                    program.send_signal(signal.SIGTERM)
                    self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_keyboard_and_pointer_reach_the_window(self):
        with WaylandSession(scale=2) as session:
            program = session.start(PROBE)
            ready = program.wait_ready()
            rect = session.wait_window("org.menubench." + PROBE, program)["rect"]
            # The probe's positions are the window's own: Qt does not know where sway put it.
            x, y, w, h = ready["titles"]["File1"]
            start = program.line_count()
            session.click(rect["x"] + x + w // 2, rect["y"] + y + h // 2)
            start, rows = program.wait_menu("File1", start)
            self.assertEqual(rows["Save1"].text, "Save\\tCtrl+S")
            session.key("Escape")
            session.key("ctrl+s")
            program.wait_line(r"chosen Save1", start)

    @unittest.expectedFailure  # Alt+P arrives (with Alt) but opens nothing on Wayland yet
    def test_alt_and_title_letter_open_the_menu(self):
        with WaylandSession() as session:
            program = session.start(PROBE)
            program.wait_ready()
            session.wait_window("org.menubench." + PROBE, program)
            start = program.line_count()
            session.key("alt+p")
            program.wait_menu("File1", start, timeout=5)

if __name__ == "__main__":
    unittest.main()
