"""End-to-end tests of how the main menu answers the keyboard and highlighting on a real X server:
shortcut keys pressed in the main window under real keyboard layouts (us, where right Alt is a
plain Alt, and de, where it is AltGr), the application hint of the highlighted row, and F1 on a
highlighted row, which closes the menus and ends in the error box.

Keys go through XTEST with xdotool; where the exact key matters it is named by its X keycode
(right Alt is 108, left Alt 64). A screenshot of the error box lands in the artifacts folder as
help_error_box.png.
"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import ARTIFACTS_DIR, STEP_TIMEOUT, XSession, poll  # noqa: E402

PROGRAM = "benchprobe"
TITLE = "benchprobe"  # the application title: the program file's name
HELP_ERROR = "No context-sensitive help installed."

RIGHT_ALT, LEFT_ALT = "108", "64"
# The key right of T: Z on the us layout, Y on the de one. Which letter the program reports for it
# tells which keymap the program is using.
LAYOUT_KEY = "52"
# On layouts without Latin letters the key is known by its place: Z, as on us.
LAYOUT_LETTER = {"us": ord("Z"), "de": ord("Y"), "ru": ord("Z"), "gr": ord("Z")}

SHIFT, CTRL, ALT = 0x2000, 0x4000, 0x8000
VK_INSERT, VK_F3 = 45, 114


def held(keycode, *keys):
    """xdotool arguments: `keys` pressed while the key at `keycode` is held down."""
    return ("keydown", keycode, "key", *keys, "keyup", keycode)


class BenchTestCase(unittest.TestCase):
    """One Xvfb and one probe program per test."""

    def setUp(self):
        self.session = XSession()
        self.addCleanup(self.session.close)
        self.program = self.session.start(PROGRAM)
        self.ready = self.program.wait_ready()
        self.window = self.ready["window"]

    # Keyboard.

    def focus(self):
        self.session.focus(self.window)

    def use_layout(self, layout):
        """Switches the keyboard layout and waits until the program's keymap has followed: the
        key at LAYOUT_KEY reports the layout's letter, whatever modifiers come with it."""
        want = LAYOUT_LETTER[layout]
        if layout != "de" and want == LAYOUT_LETTER["us"]:
            # The letter alone cannot tell these layouts apart: leave from one that it can.
            self.use_layout("de")
        self.session.set_layout(layout)
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            start = self.program.line_count()
            self.session.xdotool("key", LAYOUT_KEY)
            try:
                _, m = self.program.wait_line(r"key (\d+)(?: altgr)? consumed=0", start, 1.0)
                if int(m[1]) & 0xFF == want:
                    return
            except AssertionError:
                if not self.program.running():
                    raise
            if time.monotonic() >= deadline:
                self.fail(f"the program did not take up the {layout} layout\n"
                          + self.program.describe())

    def press(self, *keys, code):
        """Sends keys with xdotool and waits for the report of the press whose shortcut code is
        `code`. Returns that report, the names chosen before it, and all the lines up to it."""
        start = self.program.line_count()
        self.session.xdotool(*keys)
        last, _ = self.program.wait_line(rf"key {code}(?: altgr)? consumed=[01]", start)
        lines = self.program.lines_since(start)[: last - start + 1]
        return lines[-1], [l.split(" ", 1)[1] for l in lines if l.startswith("chosen ")], lines

    # Menus.

    def popups(self):
        return self.session.popup_windows(PROGRAM, self.window)

    def open_path(self, *owners):
        """Opens menus with the mouse: a click on the title of owners[0], then the pointer rests
        on each next owner's row until its submenu shows. Returns the rows of the last one."""
        x, y, w, h = self.ready["titles"][owners[0]]
        start = self.program.line_count()
        self.session.click(x + w // 2, y + h // 2)
        start, rows = self.program.wait_menu(owners[0], start)
        for owner in owners[1:]:
            self.session.move(*rows[owner].center)
            start, rows = self.program.wait_menu(owner, start)
        return rows

    def close_menus(self):
        """Escape, one menu at a time, until none is open."""
        for _ in range(6):
            count = len(self.popups())
            if not count:
                return
            self.session.key("Escape")
            try:
                poll(lambda: len(self.popups()) < count, 1.0, "a menu to close")
            except AssertionError:
                pass
        self.assertEqual(self.popups(), [], "the menus did not close")


class ShortcutKeyTest(BenchTestCase):
    # (layout, xdotool arguments, shortcut code, reported as AltGr, consumed, records chosen).
    # The rows run in order: the layout changes from us to de, ru, gr and back.
    KEYS = [
        ("us", ("key", "ctrl+s"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        ("us", ("key", "ctrl+Insert"), CTRL | VK_INSERT, False, True, ["CodeMenu", "Add3"]),
        ("us", ("key", "shift+Insert"), SHIFT | VK_INSERT, False, False, []),
        ("us", ("key", "ctrl+shift+Insert"), CTRL | SHIFT | VK_INSERT, False, False, []),
        ("us", ("key", "ctrl+l"), CTRL | ord("L"), False, True,
         ["File1", "AISettings1", "AIUsage1"]),
        ("us", ("key", "F3"), VK_F3, False, True, ["File1", "Notepad1"]),
        # On us right Alt is a plain Alt: Ctrl+Alt+S and Alt+F3, which no record has.
        ("us", held(RIGHT_ALT, "ctrl+s"), ALT | CTRL | ord("S"), False, False, []),
        ("us", held(RIGHT_ALT, "F3"), ALT | VK_F3, False, False, []),
        # On de right Alt is AltGr: no key is a shortcut while it is held, not even the codes
        # that records have.
        ("de", ("key", "ctrl+s"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        ("de", held(RIGHT_ALT, "ctrl+s"), CTRL | ord("S"), True, False, []),
        ("de", held(RIGHT_ALT, "F3"), VK_F3, True, False, []),
        ("de", ("key", "ctrl+s"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        # Left Alt stays Alt on de.
        ("de", held(LEFT_ALT, "ctrl+s"), ALT | CTRL | ord("S"), False, False, []),
        ("us", ("key", "ctrl+s"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        ("us", ("key", "ctrl+Insert"), CTRL | VK_INSERT, False, True, ["CodeMenu", "Add3"]),
        # Layouts without Latin letters, alone: a letter key is the US letter at its place, so
        # Ctrl with the key of Ы (ru) or Σ (gr) is Ctrl+S. Keys by keycode: S is 39, L 46.
        ("ru", ("key", "ctrl+39"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        ("ru", ("key", "ctrl+46"), CTRL | ord("L"), False, True,
         ["File1", "AISettings1", "AIUsage1"]),
        ("ru", ("key", "ctrl+Insert"), CTRL | VK_INSERT, False, True, ["CodeMenu", "Add3"]),
        ("gr", ("key", "ctrl+39"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
        ("gr", ("key", "ctrl+46"), CTRL | ord("L"), False, True,
         ["File1", "AISettings1", "AIUsage1"]),
        ("gr", ("key", "F3"), VK_F3, False, True, ["File1", "Notepad1"]),
        ("us", ("key", "ctrl+s"), CTRL | ord("S"), False, True, ["File1", "Save1"]),
    ]

    def walk_key_table(self):
        """Presses every row of KEYS, changing the layout where a row asks, and checks what the
        probe reports of each press."""
        layout = None
        for step, (want_layout, keys, code, altgr, consumed, chosen) in enumerate(self.KEYS):
            with self.subTest(step=step, layout=want_layout, keys=" ".join(keys)):
                if want_layout != layout:
                    self.use_layout(want_layout)
                    layout = want_layout
                report, names, lines = self.press(*keys, code=code)
                self.assertEqual(report, f"key {code}{' altgr' if altgr else ''} "
                                         f"consumed={int(consumed)}", lines)
                self.assertEqual(names, chosen, lines)
                # A modifier pressed on its own is no shortcut, and nothing opens or changes.
                self.assertEqual([l for l in lines[:-1] if l.endswith("consumed=1")], [], lines)
                self.assertEqual([l for l in lines if l.split(" ")[0] in
                                  ("open", "shown", "row", "rows", "error", "help")], [], lines)

    def test_shortcut_keys_in_the_main_window(self):
        self.focus()
        self.walk_key_table()
        self.assertEqual(self.popups(), [])
        self.assertTrue(self.program.running())

    def test_altgr_released_after_a_layout_switch_is_not_held_any_more(self):
        # Right Alt goes down as AltGr on de, the layout changes to us while it is held, and it
        # comes up as the plain Alt key of us: a plain Ctrl+S after that is a shortcut again.
        self.focus()
        self.use_layout("de")
        self.session.xdotool("keydown", RIGHT_ALT)
        self.session.set_layout("us")
        self.session.xdotool("keyup", RIGHT_ALT)
        self.use_layout("us")
        report, names, lines = self.press("key", "ctrl+s", code=CTRL | ord("S"))
        self.assertEqual((report, names), (f"key {CTRL | ord('S')} consumed=1",
                                           ["File1", "Save1"]), lines)

    def test_shortcut_keys_wait_while_a_menu_is_open(self):
        self.focus()
        project = self.open_path("File1")
        start = self.program.line_count()
        # Save, Notes and AI Usage are in the open Project menu and its AI Setup submenu.
        self.session.xdotool("key", "ctrl+s")
        self.session.xdotool("key", "F3")
        self.session.move(*project["AISettings1"].center)
        self.program.wait_menu("AISettings1", start)
        self.session.xdotool("key", "ctrl+l")
        self.assertEqual(len(self.popups()), 2, "a key closed a menu")
        self.close_menus()

        # Once the menus are closed the same key is a shortcut again; its report marks the end
        # of what the keys pressed into the open menus did.
        self.focus()
        report, _, _ = self.press("key", "ctrl+s", code=CTRL | ord("S"))
        self.assertEqual(report, f"key {CTRL | ord('S')} consumed=1")
        lines = self.program.lines_since(start)
        lines = lines[: lines.index(report) + 1]
        self.assertEqual([l for l in lines if l.startswith("key ")],
                         [f"key {CTRL + 17} consumed=0", report], lines)
        # Only the opening of the menus chose something before the last Ctrl+S.
        self.assertEqual([l for l in lines if l.startswith("chosen ")],
                         ["chosen AISettings1", "chosen File1", "chosen Save1"],
                         lines)


class HelpAndHintTest(BenchTestCase):
    # (menus opened on the way, highlighted row, help context asked for)
    HELP = [
        (("File1",), "Save1", 0),
        (("File1", "Menu1"), "Full1", 1410),
        (("File1", "TeamWork", "N2Distribute1"), "Duplicate1", 1211),
        # Right after a request for 1211, a row with no context on its path asks for 0.
        (("File1", "TeamWork", "N2Distribute1"), "Send1", 0),
    ]

    def test_f1_on_a_highlighted_row_closes_the_menus_and_shows_the_help_error(self):
        for owners, row, context in self.HELP:
            with self.subTest(row=row):
                rows = self.open_path(*owners)
                self.session.move(*rows[row].center)
                start = self.program.line_count()
                self.session.key("F1")
                index, m = self.program.wait_line(r"help (-?\d+)", start)
                self.assertEqual(int(m[1]), context)
                _, m = self.program.wait_line(r"error (.*)", index)
                self.assertEqual(m[1], HELP_ERROR)

                # The box: a managed window captioned with the application title; the menus
                # are gone.
                boxes = self.session.wait_window(f"^{re.escape(TITLE)}$", STEP_TIMEOUT,
                                                 self.program)
                self.assertEqual(len(boxes), 1)
                box = self.session.window_info(boxes[0])
                self.assertFalse(box["override_redirect"])
                poll(lambda: not self.popups(), STEP_TIMEOUT, "the menus to close")
                if row == "Save1":
                    self.save_box(box)

                self.session.focus(boxes[0])
                self.session.key("Return")
                poll(lambda: not self.session.find_windows(f"^{re.escape(TITLE)}$"),
                     STEP_TIMEOUT, "the error box to close")
                self.assertTrue(self.program.running(), self.program.describe())
                # F1 asked once and chose nothing; no row changed, no hint was set.
                lines = self.program.lines_since(start)
                self.assertEqual([l for l in lines if l.startswith(("help ", "error "))],
                                 [f"help {context}", f"error {HELP_ERROR}"], lines)
                self.assertEqual([l for l in lines if l.startswith("chosen ")
                                  or re.fullmatch(r"row \S+ checked=[01]", l)
                                  or (l.startswith("hint ") and l != "hint ")], [], lines)

        # The window goes on working: a shortcut key, and a choice with the mouse.
        self.focus()
        report, names, lines = self.press("key", "ctrl+s", code=CTRL | ord("S"))
        self.assertEqual((report, names), (f"key {CTRL | ord('S')} consumed=1",
                                           ["File1", "Save1"]), lines)
        language = self.open_path("File1", "LanguageMnu")
        start = self.program.line_count()
        self.session.click(*language["French1"].center)
        self.program.wait_line(r"chosen French1", start)
        self.program.wait_line(r"row French1 checked=1", start)
        poll(lambda: not self.popups(), STEP_TIMEOUT, "the menus to close")

    def save_box(self, box):
        rect = (box["x"], box["y"], box["width"], box["height"])
        shot = os.path.join(self.session.tmp, "box.png")
        self.session.settled_screenshot(shot, rect)
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        self.session.crop(shot, rect, os.path.join(ARTIFACTS_DIR, "help_error_box.png"))

    def test_hint_follows_the_highlighted_row(self):
        def hover(rows, name, hint):
            start = self.program.line_count()
            self.session.move(*rows[name].center)
            self.program.wait_line(f"hint {re.escape(hint)}", start)

        def open_ai_setup(away):
            """The pointer leaves the AI Setup row for `away` and comes back to it, until its
            submenu shows again."""
            self.session.move(*project[away].center)
            poll(lambda: len(self.popups()) == 1, STEP_TIMEOUT, "the submenu to close")
            start = self.program.line_count()
            self.session.move(*project["AISettings1"].center)
            return self.program.wait_menu("AISettings1", start)[1]

        project = self.open_path("File1")
        first = self.program.line_count()
        ai = open_ai_setup("Save1")
        hover(ai, "Projectsettings1", "-1")
        hover(ai, "TranscriptionSettings1", "")
        hover(ai, "APIkeysettings1", "-1")
        # A row of the menu that the submenu was opened from.
        hover(project, "Save1", "")

        # Escape closes the submenu, and its highlighted row with it.
        ai = open_ai_setup("Save1")
        hover(ai, "APIkeysettings1", "-1")
        start = self.program.line_count()
        self.session.key("Escape")
        self.program.wait_line("hint ", start)
        poll(lambda: len(self.popups()) == 1, STEP_TIMEOUT, "the submenu to close")

        # A click outside the menus, on the window's client area, closes them all.
        ai = open_ai_setup("Programsettings1")
        hover(ai, "APIkeysettings1", "-1")
        start = self.program.line_count()
        width, height = self.ready["client"]
        self.session.click(width - 20, self.ready["bar"] + height - 20)
        self.program.wait_line("hint ", start)
        poll(lambda: not self.popups(), STEP_TIMEOUT, "the menus to close")

        # Each change of the hint was reported once; the highlighting chose only the submenu
        # entry that opened.
        lines = self.program.lines_since(first)
        self.assertEqual([l for l in lines if l.startswith("hint ")],
                         ["hint -1", "hint "] * 4, lines)
        self.assertEqual({l for l in lines if l.startswith("chosen ")}, {"chosen AISettings1"})

if __name__ == "__main__":
    unittest.main(verbosity=2)
