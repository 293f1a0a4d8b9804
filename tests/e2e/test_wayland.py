"""The bench on native Wayland compositors.

On a headless sway: the window's size and sharpness at output scales 1 and 2, its app id, input
reaching it, the shortcut keys under the us, de and ru layouts, rows chosen with the pointer,
hints, F1 on a highlighted row and its error box, every way out ending with exit code 0, the menu
as AT-SPI reads it (with its own session and AT-SPI buses), and the Application Error box of the
build without its definition, ending with 1.

On a headless mutter, GNOME's compositor, where Qt draws the window's title bar and border itself:
the window's and the client area's size, as the screen shows them (a screenshot of the window
goes to the artifacts folder as mutter_window.png); the menu over AT-SPI with Français chosen by
its action; the signals and mutter's close request ending with 0. mutter's keyboard does not
drive the window as typed (see mutter_session), so the key cases run on sway only.

On both, the loss of the compositor ends the program with 1 and one line that names the display.

On Wayland, Qt scales by the output's integer scale even with QT_ENABLE_HIGHDPI_SCALING=0: the
screen's logical DPI stays 96, the window is sized in logical pixels and drawn at scale times as
many device pixels. So the window at scale 2 is the design's 781x313 client area, 1562x626 device
pixels on the output, with the 11 px font drawn at 22 device pixels.

Where a case means the same as on X11, its table or steps come from the X11 test
(test_keys_and_help, test_endings, test_accessibility), and the keys go in as xdotool's arguments
through the virtual keyboard. The window is moved to the output's top left corner: Qt on Wayland
does not know where its windows are and gives positions from its own window's corner, which then
are the output's. Screenshots of the menu
at scales 1 and 2 and of the error box go to the artifacts folder (wayland_*.png).
"""

import os
import re
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_accessibility as x11_a11y  # noqa: E402
import test_endings as x11_endings  # noqa: E402
import test_keys_and_help as x11_keys  # noqa: E402
from atspi_session import AtspiBuses  # noqa: E402
from mutter_session import MutterSession  # noqa: E402
from test_all_menus import read_definition  # noqa: E402
from wharness import WaylandSession  # noqa: E402
from xharness import ARTIFACTS_DIR, START_TIMEOUT, STEP_TIMEOUT, poll  # noqa: E402

PROBE = "benchprobe"
APP_ID = "org.menubench." + PROBE
TITLE = x11_keys.TITLE  # the error box's caption
CTRL, S = x11_keys.CTRL, ord("S")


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


def highlighted(colour):
    """Whether a pixel has the highlight's colour (a saturated blue) rather than a menu's grey."""
    r, g, b = colour
    return b - r > 60


class WaylandBenchCase(unittest.TestCase):
    """One sway and one probe program per session, its window at the output's top left."""

    def start_session(self, scale=1, layout="us", session_class=WaylandSession):
        self.session = session_class(scale=scale, layout=layout)
        self.addCleanup(self.session.close)
        self.program = self.session.start(PROBE)
        self.ready = self.program.wait_ready()
        window = self.session.wait_window(APP_ID, self.program)
        self.session.swaymsg(f"[con_id={window['id']}]", "move", "position", "0", "0")
        self.window = poll(lambda: [w for w in self.session.windows()
                                    if w["id"] == window["id"] and w["rect"]["x"] == 0
                                    and w["rect"]["y"] == 0],
                           STEP_TIMEOUT, "the window to move to 0,0")[0]
        return self.session, self.program

    # The X11 tests' steps that need only the session's keyboard and the probe's output.
    use_layout = x11_keys.BenchTestCase.use_layout
    press = x11_keys.BenchTestCase.press

    def focus(self):
        self.session.swaymsg(f"[con_id={self.window['id']}]", "focus")

    def boxes(self):
        return [w for w in self.session.windows() if w.get("name") == TITLE]

    def hover(self, rows, name):
        """Rests the pointer on a row until the menu draws it highlighted: a popup is mapped a
        little after the probe reports it, and motion before that goes to the window below."""
        x, y = rows[name].center
        right = rows[name].x + rows[name].w - 3  # right of any text, inside the highlight

        def lit():
            self.session.move(x - 1, y)
            self.session.move(x, y)
            return highlighted(self.session.screenshot((right, y, 1, 1))[2][0][0])
        poll(lit, STEP_TIMEOUT, f"the row {name} to be highlighted", interval=0.1)

    def open_path(self, *owners):
        """A click on the title of owners[0], then the pointer rests on each next owner's row
        until its submenu shows. Returns the rows of the last one."""
        x, y, w, h = self.ready["titles"][owners[0]]
        start = self.program.line_count()
        self.session.click(x + w // 2, y + h // 2)
        start, rows = self.program.wait_menu(owners[0], start)
        for owner in owners[1:]:
            self.hover(rows, owner)
            start, rows = self.program.wait_menu(owner, start)
        return rows

    def save(self, name, rect):
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        self.session.save_screenshot(os.path.join(ARTIFACTS_DIR, name), rect)


class WindowOnWayland(WaylandBenchCase):
    def test_size_and_sharpness_at_each_scale(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                session, program = self.start_session(scale=scale)
                ready, rect = self.ready, self.window["rect"]
                # Logical pixels: the design's client area, as at 96 DPI on X11.
                self.assertEqual((ready["dpi"], ready["client"], ready["font"]),
                                 (96, (781, 313), -11))
                self.assertEqual((rect["width"], rect["height"]),
                                 (781, 313 + ready["bar"]))
                # Device pixels: scale times as many, drawn at that density. Qt may draw a first
                # frame at scale 1, before the compositor tells it the output's scale, and draws
                # again at once when it learns it.
                def sharpness():
                    width, height, rows = session.screenshot(
                        (rect["x"], rect["y"], rect["width"], rect["height"]))
                    self.assertEqual((width, height),
                                     (781 * scale, (313 + ready["bar"]) * scale))
                    bar = rows[: ready["bar"] * scale]
                    return blocky(width, len(bar), bar, scale)
                if scale > 1:
                    poll(lambda: sharpness() > 0.01, STEP_TIMEOUT,
                         "the menu bar drawn at the output's scale", interval=0.1)
                else:
                    sharpness()
                # For review: the window with the Project menu open, Save highlighted.
                menu = self.open_path("File1")
                self.hover(menu, "Save1")
                bottom = max(row.y + row.h for row in menu.values()) + 8
                self.save(f"wayland_menu_scale{scale}.png",
                          (0, 0, rect["width"], max(rect["height"], bottom)))
                session.key("Escape")
                program.send_signal(signal.SIGTERM)
                self.assertEqual(program.wait_exit(), 0, program.describe())
                session.close()

    def test_app_id_names_the_program(self):
        with WaylandSession() as session:
            for name in ("iconbench", "plainbench"):
                with self.subTest(program=name):
                    program = session.start(name)
                    window = session.wait_window("org.menubench." + name, program)
                    self.assertEqual(window["pid"], program.pid)
                    program.send_signal(signal.SIGTERM)
                    self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_keyboard_and_pointer_reach_the_window_at_scale_2(self):
        session, program = self.start_session(scale=2)
        rows = self.open_path("File1")
        self.assertEqual(rows["Save1"].text, "Save\\tCtrl+S")
        session.key("Escape")
        report, names, lines = self.press("key", "ctrl+s", code=CTRL | S)
        self.assertEqual((report, names), (f"key {CTRL | S} consumed=1", ["File1", "Save1"]),
                         lines)


class ShortcutKeysOnWayland(WaylandBenchCase):
    KEYS = x11_keys.ShortcutKeyTest.KEYS
    walk_key_table = x11_keys.ShortcutKeyTest.walk_key_table

    def test_shortcut_keys_in_the_main_window(self):
        # The X11 table as it is: us, de (right Alt is AltGr, and no key is a shortcut while it
        # is held), ru and gr (the key of Ы or Σ with Ctrl is Ctrl+S), and back to us. The
        # layouts change by a new keymap on the virtual keyboard, which the compositor hands on.
        self.start_session()
        self.walk_key_table()
        self.assertTrue(self.program.running(), self.program.describe())

    def test_altgr_released_after_a_layout_switch_is_not_held_any_more(self):
        self.start_session()
        x11_keys.ShortcutKeyTest.test_altgr_released_after_a_layout_switch_is_not_held_any_more(
            self)


class HelpOnWayland(WaylandBenchCase):
    def test_f1_on_a_highlighted_row_shows_the_help_error_box(self):
        session, program = self.start_session()
        for owners, row, context in x11_keys.HelpAndHintTest.HELP:
            with self.subTest(row=row):
                rows = self.open_path(*owners)
                self.hover(rows, row)
                start = program.line_count()
                session.key("F1")
                index, m = program.wait_line(r"help (-?\d+)", start)
                self.assertEqual(int(m[1]), context)
                _, m = program.wait_line(r"error (.*)", index)
                self.assertEqual(m[1], x11_keys.HELP_ERROR)

                # The box: a toplevel of its own captioned with the application title, with
                # the keyboard focus.
                box = poll(self.boxes, STEP_TIMEOUT, "the error box")
                self.assertEqual(len(box), 1)
                self.assertEqual(box[0]["app_id"], APP_ID)
                poll(lambda: self.boxes()[0]["focused"], STEP_TIMEOUT, "the box to have focus")
                if row == "Save1":
                    r = box[0]["rect"]
                    self.save("wayland_help_error_box.png",
                              (r["x"], r["y"], r["width"], r["height"]))
                session.key("Return")
                poll(lambda: not self.boxes(), STEP_TIMEOUT, "the error box to close")
                self.assertTrue(program.running(), program.describe())
                # F1 asked once and chose nothing; no row changed.
                lines = program.lines_since(start)
                self.assertEqual([l for l in lines if l.startswith(("help ", "error "))],
                                 [f"help {context}", f"error {x11_keys.HELP_ERROR}"], lines)
                self.assertEqual([l for l in lines if l.startswith("chosen ")
                                  or re.fullmatch(r"row \S+ checked=[01]", l)], [], lines)

        # The window goes on working.
        self.focus()
        report, names, lines = self.press("key", "ctrl+s", code=CTRL | S)
        self.assertEqual((report, names), (f"key {CTRL | S} consumed=1", ["File1", "Save1"]),
                         lines)


class ChoosingWithThePointerOnWayland(WaylandBenchCase):
    def choose(self, rows, name):
        """Rests the pointer on a row until it is drawn highlighted, then clicks it; returns the
        line count from before the click."""
        self.hover(rows, name)
        start = self.program.line_count()
        self.session.click(*rows[name].center)
        self.program.wait_line(rf"chosen {re.escape(name)}", start)
        return start

    def test_a_click_on_a_row_chooses_it_and_closes_the_menus(self):
        session, program = self.start_session()
        # A radio row takes its mark and drops it when chosen again. Each choice closes the
        # menus: the next click on the title opens Project afresh instead of closing it.
        for checked in (True, False):
            with self.subTest(row="French1", checked=checked):
                rows = self.open_path("File1", "LanguageMnu")
                self.assertEqual(rows["French1"].checked, not checked)
                start = self.choose(rows, "French1")
                program.wait_line(rf"row French1 checked={int(checked)}", start)
                lines = program.lines_since(start)
                self.assertEqual([l for l in lines if re.fullmatch(r"row \S+ checked=1", l)],
                                 ["row French1 checked=1"] if checked else [], lines)

        # A plain row is chosen once and changes no row; then Ctrl+S reaches the window, not a
        # menu left open.
        with self.subTest(row="Save1"):
            rows = self.open_path("File1")
            self.assertEqual(rows["Save1"].text, "Save\\tCtrl+S")
            start = self.choose(rows, "Save1")
            report, _, _ = self.press("key", "ctrl+s", code=CTRL | S)
            self.assertEqual(report, f"key {CTRL | S} consumed=1")
            lines = program.lines_since(start)
            self.assertEqual([l for l in lines if l.startswith("chosen ")
                              or re.fullmatch(r"row \S+ checked=[01]", l)],
                             ["chosen Save1", "chosen File1", "chosen Save1"], lines)


class HintsOnWayland(WaylandBenchCase):
    # The hints of the AI Setup submenu's rows, in the X11 test's order, and of the Save row of
    # the menu that the submenu was opened from.
    HINTS = [("Projectsettings1", "-1"), ("TranscriptionSettings1", ""),
             ("APIkeysettings1", "-1"), ("Save1", "")]

    def test_hint_follows_the_highlighted_row_and_clears_when_the_menus_close(self):
        session, program = self.start_session()
        width, height = self.ready["client"]

        def click_outside():
            session.click(width - 20, self.ready["bar"] + height - 20)

        first = program.line_count()
        project = self.open_path("File1")
        self.hover(project, "AISettings1")
        _, ai = program.wait_menu("AISettings1", first)
        for name, hint in self.HINTS:
            with self.subTest(row=name):
                start = program.line_count()
                self.hover(ai if name in ai else project, name)
                program.wait_line(f"hint {re.escape(hint)}", start)
        click_outside()

        # Leaving the menus with a hinted row highlighted clears the hint: Escape, which closes
        # the submenu (a second one closes Project), and a click on the client area, which
        # closes them all. Each next click on the title opens Project afresh.
        for leave, close in (("Escape", lambda: session.key("Escape")),
                             ("click outside", click_outside)):
            with self.subTest(leave=leave):
                ai = self.open_path("File1", "AISettings1")
                start = program.line_count()
                self.hover(ai, "APIkeysettings1")
                program.wait_line("hint -1", start)
                start = program.line_count()
                close()
                program.wait_line("hint ", start)
                if leave == "Escape":
                    session.key("Escape")

        # Each change was reported once, and highlighting chose only the submenu's entry.
        lines = program.lines_since(first)
        self.assertEqual([l for l in lines if l.startswith("hint ")],
                         ["hint -1", "hint "] * 4, lines)
        self.assertEqual({l for l in lines if l.startswith("chosen ")},
                         {"chosen File1", "chosen AISettings1"}, lines)


class WaylandAtspiSession(AtspiBuses, WaylandSession):
    """A headless sway whose programs talk to a private session bus with an AT-SPI bus on it."""


class AccessibilityOnWayland(WaylandBenchCase):
    """The menu as the X11 accessibility test reads it over AT-SPI, from the probe on sway."""
    maxDiff = None
    program_name = PROBE

    def setUp(self):
        self.menu = read_definition()
        self.start_session(session_class=WaylandAtspiSession)

    compare = x11_a11y.AccessibilityTest.compare
    check_tree = x11_a11y.AccessibilityTest.check_tree
    any_state = x11_a11y.AccessibilityTest.__dict__["any_state"]

    def test_titles_and_rows_read_as_on_x11(self):
        tree = self.session.menu_tree(self.program)
        self.assertEqual([title["name"] for title in tree["children"]],
                         [x11_a11y.shown_name(r.caption) for r in self.menu.children
                          if r.visible])
        self.assertEqual(len(tree["children"]), 9)
        for keys in (("name", "enabled", "checked", "key"), ("role", "states")):
            with self.subTest(keys=keys):
                self.check_tree(keys)

    # Action 0 of Français checks it (AT-SPI's state and the probe's row), and again unchecks it.
    test_language_group_follows_actions = \
        x11_a11y.AccessibilityTest.test_language_group_follows_actions


class StartupFailureOnWayland(unittest.TestCase):
    def test_missing_definition_shows_application_error_and_ends_with_1(self):
        with WaylandSession() as session:
            program = session.start("nodefbench")

            def named(name):
                if not program.running():
                    raise AssertionError("the program ended\n" + program.describe())
                return [w for w in session.windows() if w.get("name") == name]
            box = poll(lambda: named("Application Error"), START_TIMEOUT, "the error box")
            self.assertEqual(len(box), 1)
            self.assertEqual(box[0]["app_id"], "org.menubench.nodefbench")
            self.assertEqual(named("Form32"), [], "no main window may appear")
            # The same text as on X11 goes to stderr.
            poll(lambda: "Resource TForm32 not found" in program.stderr_text, STEP_TIMEOUT,
                 "the error text on stderr")
            self.assertIn("EResNotFound", program.stderr_text)
            self.assertIn("Resource TForm32 not found.", program.stderr_text)
            self.assertTrue(program.running(), "the box waits for OK")

            session.swaymsg(f"[con_id={box[0]['id']}]", "focus")
            poll(lambda: named("Application Error")[0]["focused"], STEP_TIMEOUT,
                 "the box to have the focus")
            session.key("Return")
            self.assertEqual(program.wait_exit(), 1, program.describe())


def wayland_request_close(session, program, ready):
    # sway's kill: xdg_toplevel.close to the main window, the box up or not.
    session.request_close(ready["window"])


# The X11 ways that need no X window manager; the compositor's close request in place of the
# X client message.
WAYS = [(name, wayland_request_close if request is x11_endings.close_request else request)
        for name, window_manager, request in x11_endings.WAYS if window_manager is None]


class EndingsOnWayland(WaylandBenchCase):
    def open_menu(self):
        start = self.program.line_count()
        self.session.key("alt")
        self.session.key("Down")
        self.program.wait_menu("File1", start)

    def show_error_box(self):
        self.open_menu()
        start = self.program.line_count()
        self.session.key("F1")
        self.program.wait_line(r"error No context-sensitive help installed\.", start)
        poll(lambda: self.boxes() and self.boxes()[0]["focused"], STEP_TIMEOUT,
             "the error box to have focus")

    def test_every_way_out_ends_with_0_in_every_state(self):
        for way, request in WAYS:
            for state in x11_endings.STATES:
                with self.subTest(way=way, state=state):
                    session, program = self.start_session()
                    if state == "menu open":
                        self.open_menu()
                    elif state == "error box up":
                        self.show_error_box()
                    if way.startswith("Alt+F4") and state == "error box up":
                        # As on X11: Alt+F4 closes the box, which has the focus, and the main
                        # window stays; a second Alt+F4 ends the program.
                        request(session, program, {"window": self.window})
                        poll(lambda: not self.boxes(), STEP_TIMEOUT, "Alt+F4 to close the box")
                        self.assertTrue(program.running(), program.describe())
                        poll(lambda: [w for w in session.windows() if w["focused"]
                                      and w["id"] == self.window["id"]], STEP_TIMEOUT,
                             "the main window to have the focus again")
                    request(session, program, {"window": self.window})
                    self.assertEqual(program.wait_exit(), 0, program.describe())
                    session.close()


class MutterAtspiSession(AtspiBuses, MutterSession):
    """A headless mutter whose programs talk to a private session bus with an AT-SPI bus on it."""


class MutterBenchCase(unittest.TestCase):
    """One mutter and one probe program per session; mutter places the window."""

    def start_session(self, session_class=MutterSession):
        self.session = session_class()
        self.addCleanup(self.session.close)
        self.program = self.session.start(PROBE)
        self.ready = self.program.wait_ready()
        return self.session, self.program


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


class WindowOnMutter(MutterBenchCase):
    def test_window_and_client_size_as_the_screen_shows_them(self):
        session, program = self.start_session()
        ready = self.ready
        self.assertEqual((ready["dpi"], ready["client"]), (96, (781, 313)))
        left, top, right, bottom = ready["frame"]
        self.assertGreater(top, 0, "Qt draws the title bar on mutter")
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        shot = os.path.join(ARTIFACTS_DIR, "mutter_window.png")
        # The probe's report comes with the first frame drawn, a little before mutter shows it,
        # and mutter grows a new window into place: the size counts once two shots agree.
        boxes = [None]

        def settled_box():
            boxes.append(window_box(session.save_screenshot(shot)))
            return boxes[-1] if boxes[-1] is not None and boxes[-1] == boxes[-2] else None
        x, y, width, height = poll(settled_box, STEP_TIMEOUT, "mutter to show the window whole",
                                   interval=0.1)
        print(f"mutter showed the window as {boxes[1:]}", file=sys.stderr)
        self.assertEqual((width, height),
                         (left + 781 + right, top + ready["bar"] + 313 + bottom))
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0, program.describe())


class AccessibilityOnMutter(AccessibilityOnWayland):
    """The menu as the X11 accessibility test reads it over AT-SPI, from the probe on mutter, and
    Français chosen by its action."""

    def setUp(self):
        self.menu = read_definition()
        MutterBenchCase.start_session(self, session_class=MutterAtspiSession)


class EndingsOnMutter(MutterBenchCase):
    def test_signals_and_the_close_request_end_with_0(self):
        ways = [(signum.name, lambda session, program, signum=signum: program.send_signal(signum))
                for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)]
        ways.append(("mutter's close request", lambda session, program: session.request_close()))
        for way, request in ways:
            with self.subTest(way=way):
                session, program = self.start_session()
                program.wait_line("active")  # mutter's close goes to the focused window
                start = program.line_count()
                request(session, program)
                self.assertEqual(program.wait_exit(), 0, program.describe())
                # mutter took Alt+F4 for itself: no key of it reached the program.
                self.assertEqual([line for line in program.lines_since(start)
                                  if line.startswith("key ")], [], program.describe())
                session.close()


class CompositorLossTest(unittest.TestCase):
    def test_losing_the_compositor_ends_with_1_and_names_the_display(self):
        for name, session_class in (("sway", WaylandSession), ("mutter", MutterSession)):
            with self.subTest(compositor=name):
                with session_class() as session:
                    program = session.start(PROBE)
                    program.wait_ready()
                    session.kill_compositor()
                    self.assertEqual(program.wait_exit(), 1, program.describe())
                    self.assertEqual(program.stderr_lines, [
                        f'{PROBE}: Application Error: the display was lost (WAYLAND_DISPLAY is '
                        f'"{session.socket}"): the Wayland compositor ended or broke the '
                        'connection, so the window is gone.'], program.describe())


if __name__ == "__main__":
    unittest.main(verbosity=2)
