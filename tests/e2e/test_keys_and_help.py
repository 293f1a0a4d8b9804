"""End-to-end tests of how the main menu answers the keyboard and highlighting: shortcut keys
pressed in the main window under real keyboard layouts (us, where right Alt is a plain Alt; de,
where it is AltGr; ru and gr, which have no Latin letters), the application hint of the
highlighted row, and F1 on a highlighted row, which closes the menus and ends in the error box.

The cases are written once, in ShortcutKeyCases and HelpAndHintCases, against the session
interface (session.py); this file runs them on Xvfb, with keys through XTEST, and test_wayland
runs them on sway. Keys are given as xdotool's keyboard commands; where the exact key matters it
is named by its X keycode (right Alt is 108, left Alt 64). A screenshot of the error box lands in
the artifacts folder as help_error_box.png (sway_help_error_box.png on sway).
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_case import (ALT, CTRL, HELP_ERROR, SHIFT, TITLE, BenchCase, app_id,  # noqa: E402
                        needs)
from session import STEP_TIMEOUT, poll  # noqa: E402
from xharness import XSession  # noqa: E402

RIGHT_ALT, LEFT_ALT = "108", "64"
VK_INSERT, VK_F3 = 45, 114


def held(keycode, *keys):
    """xdotool arguments: `keys` pressed while the key at `keycode` is held down."""
    return ("keydown", keycode, "key", *keys, "keyup", keycode)


class ShortcutKeyCases:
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

    @needs("type keys")
    def test_shortcut_keys_in_the_main_window(self):
        # The layouts change by a new keymap (setxkbmap on X11, a new keymap of the virtual
        # keyboard on sway), which the program takes up through events of its own.
        self.start_session()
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
        if self.session.supports("list open menus"):
            self.assertEqual(self.open_menus(), [])
        self.assertTrue(self.program.running(), self.program.describe())

    @needs("type keys")
    def test_altgr_released_after_a_layout_switch_is_not_held_any_more(self):
        # Right Alt goes down as AltGr on de, the layout changes to us while it is held, and it
        # comes up as the plain Alt key of us: a plain Ctrl+S after that is a shortcut again.
        self.start_session()
        self.use_layout("de")
        self.session.press_keys("keydown", RIGHT_ALT)
        self.session.set_layout("us")
        self.session.press_keys("keyup", RIGHT_ALT)
        self.use_layout("us")
        self.assert_ctrl_s_chooses_save()

    @needs("type keys", "move the pointer", "list open menus")
    def test_shortcut_keys_wait_while_a_menu_is_open(self):
        self.start_session()
        project = self.open_path("File1")
        start = self.program.line_count()
        # Save, Notes and AI Usage are in the open Project menu and its AI Setup submenu.
        self.session.press_keys("key", "ctrl+s")
        self.session.press_keys("key", "F3")
        self.hover(project, "AISettings1")
        self.program.wait_menu("AISettings1", start)
        self.session.press_keys("key", "ctrl+l")
        self.assertEqual(len(self.open_menus()), 2, "a key closed a menu")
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

    def close_menus(self):
        """Escape, one menu at a time, until none is open."""
        for _ in range(6):
            count = len(self.open_menus())
            if not count:
                return
            self.session.key("Escape")
            try:
                poll(lambda: len(self.open_menus()) < count, 1.0, "a menu to close")
            except AssertionError:
                pass
        self.assertEqual(self.open_menus(), [], "the menus did not close")


class HelpAndHintCases:
    # (menus opened on the way, highlighted row, help context asked for)
    HELP = [
        (("File1",), "Save1", 0),
        (("File1", "Menu1"), "Full1", 1410),
        (("File1", "TeamWork", "N2Distribute1"), "Duplicate1", 1211),
        # Right after a request for 1211, a row with no context on its path asks for 0.
        (("File1", "TeamWork", "N2Distribute1"), "Send1", 0),
    ]

    def check_box(self, box):
        """What the session tells of the error box beyond its caption: whose it is."""
        self.assertEqual(self.session.app_id(box), app_id(self.session, self.program_name))

    @needs("type keys", "move the pointer", "list windows")
    def test_f1_on_a_highlighted_row_closes_the_menus_and_shows_the_help_error(self):
        session, program = self.start_session()
        lists_menus = session.supports("list open menus")
        for owners, row, context in self.HELP:
            with self.subTest(row=row):
                rows = self.open_path(*owners)
                self.hover(rows, row)
                start = program.line_count()
                session.key("F1")
                index, m = program.wait_line(r"help (-?\d+)", start)
                self.assertEqual(int(m[1]), context)
                _, m = program.wait_line(r"error (.*)", index)
                self.assertEqual(m[1], HELP_ERROR)

                # The box: a window of its own captioned with the application title, which gets
                # the keyboard focus; the menus are gone.
                boxes = session.wait_window(f"^{re.escape(TITLE)}$", program, STEP_TIMEOUT)
                self.assertEqual(len(boxes), 1)
                self.check_box(boxes[0])
                if lists_menus:
                    poll(lambda: not self.open_menus(), STEP_TIMEOUT, "the menus to close")
                self.wait_focus(boxes[0], "the error box to have the focus")
                if row == "Save1":
                    rect = session.window_rect(boxes[0])
                    session.wait_drawn(rect)
                    self.save_artifact("help_error_box.png", rect)

                session.key("Return")
                poll(lambda: not self.boxes(), STEP_TIMEOUT, "the error box to close")
                self.assertTrue(program.running(), program.describe())
                # F1 asked once and chose nothing; no row changed, no hint was set.
                lines = program.lines_since(start)
                self.assertEqual([l for l in lines if l.startswith(("help ", "error "))],
                                 [f"help {context}", f"error {HELP_ERROR}"], lines)
                self.assertEqual([l for l in lines if l.startswith("chosen ")
                                  or re.fullmatch(r"row \S+ checked=[01]", l)
                                  or (l.startswith("hint ") and l != "hint ")], [], lines)

        # The window goes on working: a shortcut key, and a choice with the mouse.
        self.focus()
        self.assert_ctrl_s_chooses_save()
        language = self.open_path("File1", "LanguageMnu")
        start = self.choose(language, "French1")
        program.wait_line(r"row French1 checked=1", start)
        if lists_menus:
            poll(lambda: not self.open_menus(), STEP_TIMEOUT, "the menus to close")

    # The hints of the AI Setup submenu's rows, and of the Save row of the menu that the submenu
    # was opened from.
    HINTS = [("Projectsettings1", "-1"), ("TranscriptionSettings1", ""),
             ("APIkeysettings1", "-1"), ("Save1", "")]

    @needs("type keys", "move the pointer")
    def test_hint_follows_the_highlighted_row_and_clears_when_the_menus_close(self):
        session, program = self.start_session()
        lists_menus = session.supports("list open menus")

        def menus_down_to(count, what):
            if lists_menus:
                poll(lambda: len(self.open_menus()) == count, STEP_TIMEOUT, what)

        first = program.line_count()
        project = self.open_path("File1")
        self.hover(project, "AISettings1")
        _, ai = program.wait_menu("AISettings1", first)
        for name, hint in self.HINTS:
            with self.subTest(row=name):
                start = program.line_count()
                self.hover(ai if name in ai else project, name)
                program.wait_line(f"hint {re.escape(hint)}", start)
        self.click_client_area()
        menus_down_to(0, "the menus to close")

        # Leaving the menus with a hinted row highlighted clears the hint: Escape, which closes
        # the submenu (a second one closes Project), and a click on the client area, which
        # closes them all. Each next click on the title opens Project afresh.
        for leave in ("Escape", "click outside"):
            with self.subTest(leave=leave):
                ai = self.open_path("File1", "AISettings1")
                start = program.line_count()
                self.hover(ai, "APIkeysettings1")
                program.wait_line("hint -1", start)
                start = program.line_count()
                if leave == "Escape":
                    session.key("Escape")
                    program.wait_line("hint ", start)
                    menus_down_to(1, "the submenu to close")
                    session.key("Escape")
                else:
                    self.click_client_area()
                    program.wait_line("hint ", start)
                menus_down_to(0, "the menus to close")

        # Each change was reported once, and highlighting chose only the submenu's entry.
        lines = program.lines_since(first)
        self.assertEqual([l for l in lines if l.startswith("hint ")],
                         ["hint -1", "hint "] * 4, lines)
        self.assertEqual({l for l in lines if l.startswith("chosen ")},
                         {"chosen File1", "chosen AISettings1"}, lines)


class ShortcutKeyTest(ShortcutKeyCases, BenchCase):
    SESSION = XSession


class HelpAndHintTest(HelpAndHintCases, BenchCase):
    SESSION = XSession

    def check_box(self, box):
        # On X11 the box is a managed window: not override-redirect, as the menus are.
        super().check_box(box)
        self.assertFalse(self.session.window_info(box)["override_redirect"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
