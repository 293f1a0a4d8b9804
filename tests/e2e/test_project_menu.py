"""End-to-end tests of the Project menu driven with the real mouse: a click on a row chooses it
and closes the menus, and the Language submenu's radio entries take and drop their mark, in the
menu's state and on the screen.

ChoosingWithThePointerCases is written against the session interface (session.py); this file runs
it on Xvfb and test_wayland on sway. The marks on the screen are checked here, on X11.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_case import CTRL, BenchCase, needs  # noqa: E402
from session import ARTIFACTS_DIR, STEP_TIMEOUT, poll, union  # noqa: E402
from xharness import XSession  # noqa: E402

LANGUAGES = ("English1", "French1", "Spanish1", "Polish1")


class ChoosingWithThePointerCases:
    @needs("move the pointer", "type keys")
    def test_a_click_on_a_row_chooses_it_and_closes_the_menus(self):
        session, program = self.start_session()

        def menus_closed():
            if session.supports("list open menus"):
                poll(lambda: not self.open_menus(), STEP_TIMEOUT, "the menus to close")

        # A radio row takes its mark and drops it when chosen again. Each choice closes the
        # menus: the next click on the title opens Project afresh instead of closing it.
        for checked in (True, False):
            with self.subTest(row="French1", checked=checked):
                rows = self.open_path("File1", "LanguageMnu")
                self.assertEqual(rows["French1"].checked, not checked)
                start = self.choose(rows, "French1")
                program.wait_line(rf"row French1 checked={int(checked)}", start)
                menus_closed()
                lines = program.lines_since(start)
                self.assertEqual([l for l in lines if re.fullmatch(r"row \S+ checked=1", l)],
                                 ["row French1 checked=1"] if checked else [], lines)

        # A plain row is chosen once and changes no row; then Ctrl+S reaches the window, not a
        # menu left open.
        with self.subTest(row="Save1"):
            rows = self.open_path("File1")
            self.assertEqual(rows["Save1"].text, "Save\\tCtrl+S")
            start = self.choose(rows, "Save1")
            menus_closed()
            report, _, _ = self.press("key", "ctrl+s", code=CTRL | ord("S"))
            self.assertEqual(report, f"key {CTRL | ord('S')} consumed=1")
            lines = program.lines_since(start)
            self.assertEqual([l for l in lines if l.startswith("chosen ")
                              or re.fullmatch(r"row \S+ checked=[01]", l)],
                             ["chosen Save1", "chosen File1", "chosen Save1"], lines)


class ChoosingWithThePointerTest(ChoosingWithThePointerCases, BenchCase):
    SESSION = XSession


class LanguageByMouseTest(unittest.TestCase):
    def setUp(self):
        self.session = XSession()
        self.addCleanup(self.session.close)
        self.program = self.session.start("benchprobe")
        self.ready = self.program.wait_ready()
        self.shots = 0

    def open_language(self):
        """Project > Language with the mouse: a click on the title, then the pointer rests on
        the Language row until its submenu opens. Returns the submenu's rows and a screenshot
        of the screen with the submenu drawn."""
        x, y, w, h = self.ready["titles"]["File1"]
        start = self.program.line_count()
        self.session.click(x + w // 2, y + h // 2)
        start, project = self.program.wait_menu("File1", start)
        self.assertIn("LanguageMnu", project)
        self.assertEqual(project["LanguageMnu"].text, "Language")
        self.session.move(*project["LanguageMnu"].center)
        _, rows = self.program.wait_menu("LanguageMnu", start)
        self.assertEqual(list(rows), list(LANGUAGES))
        self.shots += 1
        shot = os.path.join(self.session.tmp, f"screen{self.shots}.png")
        self.session.settled_screenshot(shot, union(rows.values()))
        return rows, shot

    def choose(self, rows, name):
        """Clicks a row; returns the lines the program printed until the menu reported the
        choice and the row's new look."""
        start = self.program.line_count()
        self.session.click(*rows[name].center)
        self.program.wait_line(rf"chosen {name}", start)
        expected = "0" if rows[name].checked else "1"
        last, _ = self.program.wait_line(rf"row {name} checked={expected}", start)
        self.assertTrue(self.program.running(), "choosing an entry never ends the program")
        return self.program.lines_since(start)[: last - start + 1]

    def assert_checked(self, rows, *names):
        self.assertEqual({n: r.checked for n, r in rows.items()},
                         {n: n in names for n in LANGUAGES}, rows)

    def mark_area(self, shot, row):
        """The part of a row left of its caption, where its mark goes: a square of the row's
        height at its left end."""
        return self.session.pixels(shot, (row.x, row.y, row.h, row.h))

    def save_artifact(self, shot, rows, name):
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        x, y, w, h = union(rows.values())
        self.session.crop(shot, (x - 2, y - 2, w + 4, h + 4), os.path.join(ARTIFACTS_DIR, name))

    def test_francais_takes_the_radio_mark_and_drops_it_when_chosen_again(self):
        rows, before = self.open_language()
        self.assert_checked(rows)
        self.assertEqual(rows["French1"].text, "Français")
        self.save_artifact(before, rows, "language_submenu_none_checked.png")

        lines = self.choose(rows, "French1")
        self.assertEqual([l for l in lines if l.startswith("row ")], ["row French1 checked=1"])

        again, after = self.open_language()
        self.assert_checked(again, "French1")
        self.save_artifact(after, again, "language_submenu_francais_checked.png")
        self.assertEqual({n: r.rect for n, r in again.items()},
                         {n: r.rect for n, r in rows.items()}, "the submenu moved")
        # The mark is drawn left of "Français" and nowhere else.
        self.assertNotEqual(self.mark_area(before, rows["French1"]),
                            self.mark_area(after, again["French1"]),
                            "no mark drawn left of Français")
        for other in ("English1", "Spanish1", "Polish1"):
            self.assertEqual(self.mark_area(before, rows[other]),
                             self.mark_area(after, again[other]), other)

        lines = self.choose(again, "French1")
        self.assertIn("row French1 checked=0", lines)
        self.assertFalse([l for l in lines if re.fullmatch(r"row \S+ checked=1", l)], lines)

        last, cleared = self.open_language()
        self.assert_checked(last)
        self.assertEqual(self.mark_area(cleared, last["French1"]),
                         self.mark_area(before, rows["French1"]), "the mark stays drawn")

    def test_mark_moves_within_the_group(self):
        rows, _ = self.open_language()
        self.choose(rows, "Spanish1")
        rows, spanish = self.open_language()
        self.assert_checked(rows, "Spanish1")

        # Choosing Polski unchecks Español: both rows change their look.
        start = self.program.line_count()
        self.choose(rows, "Polish1")
        self.program.wait_line("row Spanish1 checked=0", start)
        rows, polish = self.open_language()
        self.assert_checked(rows, "Polish1")
        self.assertNotEqual(self.mark_area(spanish, rows["Spanish1"]),
                            self.mark_area(polish, rows["Spanish1"]))
        self.assertNotEqual(self.mark_area(spanish, rows["Polish1"]),
                            self.mark_area(polish, rows["Polish1"]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
