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
from atspi_session import wait_tree, with_atspi  # noqa: E402
from bench_case import PROBE, BenchCase  # noqa: E402
from mutter_session import MutterSession  # noqa: E402
from session import ARTIFACTS_DIR, STEP_TIMEOUT, Picture, poll  # noqa: E402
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


PROGRAMS = ("iconbench", "plainbench")
TITLES = ["Project", "Cases", "Variables", "Codes", "Grid", "Document", "Retrieve", "Analyze",
          "Help"]


def changed_box(before, after, leave_out=None):
    """The bounding box (x, y, w, h) of the pixels that differ between two pictures of the same
    area, the rectangle `leave_out` (picture coordinates) not counted; None when none differ.
    A pixel differs by more than a step of a channel: mutter's screen cast dithers its wallpaper
    anew with each frame it composes."""
    lx, ly, lw, lh = leave_out or (0, 0, 0, 0)
    xs, ys = [], []
    for y, (old, new) in enumerate(zip(before.rows, after.rows)):
        if old == new:
            continue
        changed = [x for x, (a, b) in enumerate(zip(old, new))
                   if a != b and max(abs(p - q) for p, q in zip(a, b)) > 4
                   and not (lx <= x < lx + lw and ly <= y < ly + lh)]
        if changed:
            xs += (changed[0], changed[-1])
            ys.append(y)
    if not ys:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


class MenusOnSway(unittest.TestCase):
    """The bar's menus as popups of the window, in both programs, measured on the output: sway
    puts a new window in the middle of its output, and Qt, which does not know where, gives the
    compositor a menu's place from the window's corner. A menu's rectangle is what changed on
    the output when it opened, the title's own rectangle (drawn pressed) left out; the titles'
    places are their AT-SPI extents from the bar's corner, which is the window's, where the
    window is in sway's tree."""

    SESSION = with_atspi(SwaySession)
    maxDiff = None

    def start(self, program_name, **options):
        """The program on a new session, its window drawn and its nine titles listed; no key or
        click has reached it."""
        session = self.SESSION(**options)
        self.addCleanup(session.close)
        program = session.start(program_name)
        [window] = session.wait_window("^Form32$", program)
        tree = wait_tree(session, program,
                         lambda t: [c["name"] for c in t.get("children", [])] == TITLES,
                         extents=True)
        self.assertEqual([c["name"] for c in tree["children"]], TITLES, tree)
        wx, wy, ww, wh = session.window_rect(window)
        bx, by, _, bar_height = tree["extents"]
        self.titles = {c["name"]: (wx + c["extents"][0] - bx, wy + c["extents"][1] - by,
                                   c["extents"][2], c["extents"][3])
                       for c in tree["children"]}
        self.bar = (wx, wy, ww, bar_height)
        self.session, self.program, self.window = session, program, window
        self.output = (0, 0, *session.size)
        return session, program

    def point_at(self, name):
        """Rests the pointer on title `name` and takes the output as it is then, to compare: a
        menu's rectangle is what changes from it (sway draws the pointer into the output)."""
        x, y, w, h = self.titles[name]
        self.session.move(x + w // 2, y + h // 2)
        self.before = self.session.wait_drawn(self.output)

    def click(self, name):
        self.point_at(name)
        x, y, w, h = self.titles[name]
        self.session.click(x + w // 2, y + h // 2)

    def shown_menu(self, name):
        """The rectangle of the menu that has opened from title `name`, once drawn whole."""
        pictures = [None]

        def settled():
            picture = self.session.grab(self.output)
            box = changed_box(self.before, picture, self.titles[name])
            same = pictures[-1] is not None and picture.rows == pictures[-1].rows
            pictures.append(picture)
            return box if box and same else None
        return poll(settled, STEP_TIMEOUT, f"the {name} menu to be drawn", interval=0.1)

    def closed(self, name):
        return changed_box(self.before, self.session.grab(self.output), self.titles[name]) is None

    def assert_under_its_title(self, name, menu):
        tx, ty, tw, th = self.titles[name]
        x, y, w, h = menu
        self.assertEqual((x, y), (tx, ty + th), f"{name}: menu {menu}, title {self.titles[name]}")
        self.assertLessEqual(y + h, self.output[3], f"{name}: menu {menu} off the output")

    def assert_no_popup_warnings(self):
        warnings = [line for line in self.program.stderr_lines if "qt.qpa.wayland" in line
                    or "grabbing" in line]
        self.assertEqual(warnings, [], self.program.describe())

    def save(self, name):
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        self.session.screenshot(os.path.join(ARTIFACTS_DIR, name))

    def test_a_menu_that_does_not_fit_below_its_title(self):
        # The window in the middle: 9,74 on 800x480 and 121,14 on 1024x360, the titles' bottom
        # edge at 93 and 33; Project, Codes and Document are taller than what is left below.
        for program_name in PROGRAMS:
            for size in ((800, 480), (1024, 360)):
                with self.subTest(program=program_name, size=size):
                    session, program = self.start(program_name, size=size)
                    self.assertNotEqual(self.bar[:2], (0, 0), "the window where Qt takes it to be")
                    for name in ("Project", "Codes", "Document", "Help"):
                        self.click(name)
                        menu = self.shown_menu(name)
                        print(f"{program_name} {size[0]}x{size[1]}: {name} title "
                              f"{self.titles[name]}, menu {menu}", file=sys.stderr)
                        self.save(f"sway_{size[0]}x{size[1]}_{name.lower()}_{program_name}.png")
                        self.assert_under_its_title(name, menu)
                        session.key("Escape", "Escape")
                        poll(lambda: self.closed(name), STEP_TIMEOUT, f"{name} to close")
                    self.assert_no_popup_warnings()
                    session.close()

    def test_show_menu_before_any_input(self):
        # ShowMenu through AT-SPI first: Qt has no input event yet to take a popup's grab from.
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                session, program = self.start(program_name)
                self.point_at("Document")  # no input event: the pointer only moves
                self.assertTrue(session.do_action(program, [TITLES.index("Document")],
                                                  "ShowMenu"))
                menu = self.shown_menu("Document")
                print(f"{program_name}: Document by ShowMenu, title {self.titles['Document']}, "
                      f"menu {menu}", file=sys.stderr)
                self.save(f"sway_show_menu_{program_name}.png")
                self.assertEqual([node["id"] for node in session.windows()], [self.window],
                                 "the menu is no window of its own")
                self.assert_under_its_title("Document", menu)
                # The keyboard reaches it.
                session.key("Escape")
                poll(lambda: self.closed("Document"), STEP_TIMEOUT, "Document to close")
                self.assert_no_popup_warnings()
                session.close()

    def test_moving_along_the_titles_with_a_menu_open(self):
        # Grid's first row opens a submenu: Right there goes into it, and Right again on to
        # Document.
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                session, program = self.start(program_name)

                def expanded(*path):
                    def node(tree):
                        for index in path:
                            tree = tree["children"][index]
                        return tree
                    tree = wait_tree(session, program, lambda t: "expanded" in node(t)["states"])
                    return "expanded" in node(tree)["states"]
                self.click("Project")
                self.assertTrue(expanded(0))
                for name in TITLES[1:] + TITLES[:1]:
                    session.key("Right")
                    if name == "Document":
                        self.assertTrue(expanded(TITLES.index("Grid"), 0, 0), "Grid's Visible")
                        session.key("Right")
                    self.assertTrue(expanded(TITLES.index(name)), name)
                for name in reversed(TITLES):
                    x, y, w, h = self.titles[name]
                    session.move(x + w // 2, y + h // 2)
                    self.assertTrue(expanded(TITLES.index(name)), name)
                session.key("Escape", "Escape")
                poll(lambda: self.closed("Project"), STEP_TIMEOUT, "the menus to close")
                self.assert_no_popup_warnings()
                session.close()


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


class MenusOnMutter(unittest.TestCase):
    """A menu opened through AT-SPI before any input on mutter, which mutter places where it
    likes when it is a window of its own. The menu's rectangle is what changed on the screen
    when it opened; the title's place is the window's on the screen (its light grey pixels on
    mutter's blue) with the frame Qt draws and the title's place in the window, as the probe
    reports them."""

    SESSION = with_atspi(MutterSession)

    def test_show_menu_before_any_input(self):
        session = self.SESSION()
        self.addCleanup(session.close)
        program = session.start(PROBE)
        ready = program.wait_ready()
        wait_tree(session, program, lambda t: len(t.get("children", [])) == len(TITLES))
        shots = [None]

        def settled():
            # Each shot is a frame of mutter's screen cast; one that the next repeats is whole.
            path = session.screenshot(os.path.join(session.tmp, "menus.png"))
            picture = Picture.from_ppm(session.run(["convert", path, "-depth", "8",
                                                    "ppm:-"]).stdout)
            same = shots[-1] is not None and picture.rows == shots[-1][1].rows
            shots.append((path, picture))
            return picture if same else None
        before = poll(settled, STEP_TIMEOUT, "mutter to show the window whole", interval=0.1)
        x, y, _, _ = window_box(shots[-1][0])
        left, top, _, _ = ready["frame"]
        tx, ty, tw, th = ready["titles"]["EditMenu"]
        title = (x + left + tx, y + top + ty, tw, th)
        self.assertTrue(session.do_action(program, [TITLES.index("Document")], "ShowMenu"))
        shots = [None]

        def shown():
            picture = settled()
            return picture and changed_box(before, picture, title)
        menu = poll(shown, STEP_TIMEOUT, "the Document menu to be drawn", interval=0.1)
        print(f"mutter: Document by ShowMenu, title {title}, menu {menu}", file=sys.stderr)
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        session.screenshot(os.path.join(ARTIFACTS_DIR, "mutter_show_menu.png"))
        self.assertEqual(menu[:2], (title[0], title[1] + title[3]), f"title {title}")


class AccessibilityOnMutter(AccessibilityCases, unittest.TestCase):
    SESSION = MutterSession
    program_name = PROBE


class EndingsOnMutter(EndingCases, BenchCase):
    SESSION = MutterSession


if __name__ == "__main__":
    unittest.main(verbosity=2)
