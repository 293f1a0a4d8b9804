"""End-to-end tests of the whole main menu, driven with the real mouse: the menu bar's titles, and
every menu and every submenu that the mouse can reach, row by row, against what the window
definition menu/form32.dfm says they show.

The expected rows are worked out here from the definition text itself, by a small reader that
shares no code with the program: the visible children of a record in order, each with its label
(caption, plus a tab and the shortcut text for a plain entry with a shortcut), its check mark and
its enabled state. Line reduction is worked out from its outcome rather than step by step: with
hidden entries left out, a separator shows only when a shown entry comes before it, one comes
after it, and it is the last separator before that next entry.

A screenshot of each shown menu, cropped to its rows, lands in the artifacts folder as
menu_<Name>.png.
"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import ARTIFACTS_DIR, STEP_TIMEOUT, poll, union  # noqa: E402
from xharness import XSession  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFINITION = os.path.join(SOURCE_DIR, "menu", "form32.dfm")
PROGRAM = "benchprobe"
SCREEN = (1280, 1024)  # the harness's Xvfb screen

BAR_TITLES = ["File1", "RecordMenu", "VariableMenu", "CodeMenu", "GridMenu", "EditMenu",
              "RetrievalMenu", "AnalyzeMenu", "Help1"]

# How long a disabled submenu entry is watched for a submenu that must not open: Qt opens a
# submenu a fraction of a second after the pointer comes to rest on its entry.
REFUSE_WAIT = 1.0


# ---------------------------------------------------------------------------------------------
# A small reader of the window definition text.

MENU_ITEM_SETTINGS = {"Caption", "ShortCut", "ImageIndex", "Checked", "RadioItem", "GroupIndex",
                      "AutoCheck", "Enabled", "Visible", "Tag", "HelpContext", "Hint",
                      "AutoHotkeys", "AutoLineReduction", "Bitmap"}

_OBJECT = re.compile(r"object (\w+): (\w+)")
_SETTING = re.compile(r"([A-Za-z_][\w.]*) = (.*)")
_TEXT_PART = re.compile(r"'((?:[^']|'')*)'|#(\d+)")


class Record:
    """One component of the definition: a TMenuItem record, or a container above them."""

    def __init__(self, name, cls, parent):
        self.name, self.cls, self.parent = name, cls, parent
        self.settings = {}
        self.children = []

    def get(self, key, default):
        return self.settings.get(key, default)

    @property
    def caption(self):
        return self.get("Caption", "")

    @property
    def is_line(self):
        return self.caption == "-"

    @property
    def visible(self):
        return self.get("Visible", True)

    @property
    def enabled(self):
        return self.get("Enabled", True)

    @property
    def checked(self):
        return self.get("Checked", False)

    @property
    def shortcut(self):
        return self.get("ShortCut", 0)

    def reduces_lines(self):
        """Line reduction runs on this record's children: its own AutoLineReduction, or that of
        the nearest record above that does not say maParent; the main menu counts as
        automatic."""
        record = self
        while record is not None and record.cls == "TMenuItem":
            flag = record.get("AutoLineReduction", "maParent")
            if flag != "maParent":
                return flag == "maAutomatic"
            record = record.parent
        return True

    def __repr__(self):
        return f"Record({self.name})"


def _value(text, where):
    if re.fullmatch(r"\{file '[^']*'\}", text):  # a picture kept in a file of its own
        return text
    if re.fullmatch(r"-?\d+", text):
        return int(text)
    if text in ("True", "False"):
        return text == "True"
    if re.fullmatch(r"[A-Za-z_]\w*", text) or re.fullmatch(r"\[[\w, ]*\]", text):
        return text
    parts, pos = [], 0
    while pos < len(text):
        m = _TEXT_PART.match(text, pos)
        if not m:
            raise ValueError(f"{where}: cannot read the value {text!r}")
        parts.append(m[1].replace("''", "'") if m[1] is not None else chr(int(m[2])))
        pos = m.end()
    return "".join(parts)


def read_definition(path=DEFINITION):
    """The main menu component of the definition (its children are the menus of the bar)."""
    top, stack = None, []
    with open(path, encoding="utf-8") as stream:
        for number, raw in enumerate(stream, 1):
            line = raw.strip()
            where = f"{os.path.basename(path)}:{number}"
            if not line:
                continue
            m = _OBJECT.fullmatch(line)
            if m:
                record = Record(m[1], m[2], stack[-1] if stack else None)
                if stack:
                    stack[-1].children.append(record)
                else:
                    top = record
                stack.append(record)
            elif line == "end":
                if not stack:
                    raise ValueError(f"{where}: 'end' without an object")
                stack.pop()
            else:
                m = _SETTING.fullmatch(line)
                if not m or not stack:
                    raise ValueError(f"{where}: cannot read {line!r}")
                if m[2].endswith(("(", "{", "<", "+")):
                    raise ValueError(f"{where}: values over several lines are not read here")
                record = stack[-1]
                if record.cls == "TMenuItem" and m[1] not in MENU_ITEM_SETTINGS:
                    raise ValueError(f"{where}: unknown setting {m[1]} of {record.name}")
                record.settings[m[1]] = _value(m[2], where)
    if stack or top is None:
        raise ValueError(f"{path}: unbalanced objects")
    menus = [c for c in top.children if c.cls == "TMainMenu"]
    if len(menus) != 1:
        raise ValueError(f"{path}: expected one TMainMenu, found {len(menus)}")
    return menus[0]


_KEY_TEXT = {8: "BkSp", 9: "Tab", 13: "Enter", 27: "Esc", 32: "Space", 33: "PgUp", 34: "PgDn",
             35: "End", 36: "Home", 37: "Left", 38: "Up", 39: "Right", 40: "Down", 45: "Ins",
             46: "Del"}


def find_record(record, name):
    """The record of that name at or below `record`; KeyError if there is none."""
    stack = [record]
    while stack:
        record = stack.pop()
        if record.name == name:
            return record
        stack.extend(record.children)
    raise KeyError(name)


def shortcut_text(code):
    key = code & 0xFF
    if key in _KEY_TEXT:
        text = _KEY_TEXT[key]
    elif 48 <= key <= 57 or 65 <= key <= 90:
        text = chr(key)
    elif 96 <= key <= 105:
        text = str(key - 96)
    elif 112 <= key <= 135:
        text = f"F{key - 111}"
    else:
        raise ValueError(f"key {key} is named by the keyboard layout; this reader has no layout")
    return ("Shift+" if code & 0x2000 else "") + ("Ctrl+" if code & 0x4000 else "") + \
        ("Alt+" if code & 0x8000 else "") + text


def shown_children(record):
    """The children that a menu shows when it opens, line reduction applied."""
    children = record.children
    if not record.reduces_lines():
        return [c for c in children if c.visible]
    entries = [i for i, c in enumerate(children) if c.visible and not c.is_line]
    shown = []
    for i, child in enumerate(children):
        if not child.is_line:
            if child.visible:
                shown.append(child)
            continue
        after = [j for j in entries if j > i]
        if not after or entries[0] > i:
            continue  # leads or trails
        if any(children[j].is_line for j in range(i + 1, after[0])):
            continue  # not the last of its run
        shown.append(child)
    return shown


def expected_row(record):
    """(name, text as the probe prints it, checked, enabled) of one shown row."""
    if record.is_line:
        return (record.name, "", False, True)
    label = record.caption
    if not record.children and record.shortcut:
        label += "\t" + shortcut_text(record.shortcut)
    return (record.name, label.replace("\t", "\\t"), record.checked, record.enabled)


def probe_row(row):
    return (row.name, row.text, row.checked, row.enabled)


class ReaderTest(unittest.TestCase):
    """The reader and the line-reduction outcome on small cases, so that a fault in them is not
    mistaken for one of the program."""

    def tree(self, layout):
        """Children from a compact layout: '-' a separator, '(-)' a hidden separator, 'x' an
        entry, '(x)' a hidden entry."""
        root = Record("Root", "TMenuItem", None)
        for i, token in enumerate(layout.split()):
            child = Record(f"C{i}", "TMenuItem", root)
            child.settings["Caption"] = "-" if "-" in token else f"Entry {i}"
            if token.startswith("("):
                child.settings["Visible"] = False
            root.children.append(child)
        return root

    def test_line_reduction_outcome(self):
        cases = [
            ("x - (x) - x", ["C0", "C3", "C4"]),
            ("- x", ["C1"]),
            ("x - (x)", ["C0"]),
            ("x (-) x", ["C0", "C1", "C2"]),
            ("- (x) (-) -", []),
            ("x - - x -", ["C0", "C2", "C3"]),
        ]
        for layout, shown in cases:
            with self.subTest(layout=layout):
                self.assertEqual([c.name for c in shown_children(self.tree(layout))], shown)

    def test_shortcut_texts(self):
        cases = [(16467, "Ctrl+S"), (16429, "Ctrl+Ins"), (114, "F3"), (135, "F24"),
                 (0x2000 | 0x4000 | 0x8000 | 48, "Shift+Ctrl+Alt+0"), (0x8000 | 101, "Alt+5")]
        for code, text in cases:
            with self.subTest(code=code):
                self.assertEqual(shortcut_text(code), text)

    def test_definition_as_read(self):
        menu = read_definition()
        records = []
        stack = list(menu.children)
        while stack:
            record = stack.pop()
            records.append(record)
            stack.extend(record.children)
        self.assertEqual(len(records), 328)
        by_name = {r.name: r for r in records}
        self.assertEqual(by_name["French1"].caption, "Français")
        self.assertEqual(by_name["Whatsnewinv301"].caption, "What's New in v2026...")
        self.assertEqual(by_name["ImageMenu"].visible, False)
        self.assertEqual(expected_row(by_name["Replace1"])[1], "Search && Replace...")
        self.assertEqual(expected_row(by_name["Add3"])[1], "Add...\\tCtrl+Ins")


# ---------------------------------------------------------------------------------------------
# The menus on the screen.

class AllMenusTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()
        cls.session = XSession()
        try:
            cls.program = cls.session.start(PROGRAM)
            cls.ready = cls.program.wait_ready()
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.assertTrue(self.program.running(), self.program.describe())
        self.close_menus()

    # Opening and closing.

    def open_menus(self):
        return self.session.menu_windows(PROGRAM, self.ready["window"])

    def close_menus(self, keep=0):
        """Escape until only `keep` menus are open; with keep=0 and menus still open after the
        presses, a click on the empty bottom right corner of the screen closes them all."""
        for _ in range(6):
            if len(self.open_menus()) <= keep:
                return
            self.session.key("Escape")
            try:
                poll(lambda: len(self.open_menus()) <= keep, 1.0, "a menu to close")
            except AssertionError:
                pass
        if keep == 0:
            self.session.click(SCREEN[0] - 3, SCREEN[1] - 3)
        poll(lambda: len(self.open_menus()) <= keep, STEP_TIMEOUT,
             f"open menus to come down to {keep}")

    def open_title(self, name):
        """Clicks a title of the bar; returns its menu's rows."""
        self.close_menus()
        x, y, w, h = self.ready["titles"][name]
        start = self.program.line_count()
        self.session.click(x + w // 2, y + h // 2)
        _, rows = self.program.wait_menu(name, start)
        return rows

    def later_line(self, pattern, start, timeout):
        """The first line from `start` on matching `pattern` within `timeout`, or None."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            for line in self.program.lines_since(start):
                if regex.fullmatch(line):
                    return line
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)

    # Checks.

    def check_rows(self, record, rows):
        """The shown rows against the definition: names, texts, marks, enabled states, and a
        layout in which every row is on the screen and none covers another."""
        self.assertEqual([probe_row(r) for r in rows.values()],
                         [expected_row(c) for c in shown_children(record)],
                         f"the rows of {record.name}")
        shown = list(rows.values())
        for a, b in zip(shown, shown[1:]):
            self.assertEqual((a.x, a.w), (b.x, b.w), f"{a} and {b} are not in one column")
            self.assertGreaterEqual(b.y, a.y + a.h, f"{b} is not below {a}")
        x, y, w, h = union(shown)
        self.assertTrue(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
                        f"{record.name} does not fit on the screen: {(x, y, w, h)}")
        self.assertTrue(all(r.w > 0 and r.h > 0 for r in shown), shown)

    def check_picture(self, record, rows):
        """A screenshot of the menu, kept as an artefact; on it a disabled entry is drawn in a
        lighter ink than the enabled ones, a shortcut text is drawn at the right of its row,
        and a separator is a drawn line."""
        x, y, w, h = union(rows.values())
        shot = os.path.join(self.session.tmp, f"{record.name}.png")
        self.session.settled_screenshot(shot, (x, y, w, h))
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        margin = 4
        self.session.crop(shot, (max(x - margin, 0), max(y - margin, 0), w + 2 * margin,
                                 h + 2 * margin),
                          os.path.join(ARTIFACTS_DIR, f"menu_{record.name}.png"))
        data = self.session.pixels(shot, (x, y, w, h))

        def luminances(row, x0, x1):
            """The luminance of the pixels of a row from x0 to x1 (fractions of its width),
            its outer 2 pixels left out (the first and last rows touch the menu's frame); a
            separator keeps its full height."""
            left = row.x - x + max(2, int(row.w * x0))
            right = row.x - x + min(row.w - 2, int(row.w * x1))
            inset = 2 if row.h > 6 else 0
            values = []
            for yy in range(row.y - y + inset, row.y - y + row.h - inset):
                for xx in range(left, right):
                    i = 3 * (yy * w + xx)
                    r, g, b = data[i], data[i + 1], data[i + 2]
                    values.append((299 * r + 587 * g + 114 * b) // 1000)
            return values

        by_name = {c.name: c for c in record.children}
        entries = [r for r in rows.values() if not by_name[r.name].is_line]
        first = luminances(entries[0], 0, 1)
        background = max(set(first), key=first.count)
        enabled_ink = min(min(luminances(r, 0, 1)) for r in entries if r.enabled)
        for row in rows.values():
            item = by_name[row.name]
            if item.is_line:
                self.assertTrue(any(abs(v - background) > 20 for v in luminances(row, 0, 1)),
                                f"no line drawn for the separator {row.name}")
            elif not row.enabled:
                self.assertGreater(min(luminances(row, 0, 1)), enabled_ink + 40,
                                   f"{row.name} is not drawn greyed")
            elif not item.children and item.shortcut:
                self.assertTrue(any(v < background - 60 for v in luminances(row, 0.75, 1)),
                                f"no shortcut text at the right end of {row.name}")

    def walk(self, record, rows, depth, seen):
        """Opens, with the pointer resting on its entry, every submenu of a shown menu, checks
        it and walks on into it; a disabled submenu entry must open nothing, hovered or
        clicked."""
        for child in shown_children(record):
            if child.is_line or not child.children:
                continue
            row = rows[child.name]
            start = self.program.line_count()
            self.session.move(*row.center)
            if not child.enabled:
                self.assertIsNone(self.later_line(rf"(open|shown) {child.name}", start,
                                                  REFUSE_WAIT),
                                  f"the disabled {child.name} opened its submenu on hover")
                self.session.click(*row.center)
                self.assertIsNone(self.later_line(rf"(open|shown|chosen) {child.name}", start,
                                                  REFUSE_WAIT / 2),
                                  f"the disabled {child.name} reacted to a click")
                self.assertEqual(len(self.open_menus()), depth, "a menu opened or closed")
                seen["refused"].add(child.name)
                continue
            _, sub = self.program.wait_menu(child.name, start)
            seen["opened"].add(child.name)
            with self.subTest(submenu=child.name):
                self.check_rows(child, sub)
                self.check_picture(child, sub)
            self.walk(child, sub, depth + 1, seen)
            self.close_menus(keep=depth)

    # Tests.

    def test_bar_shows_the_visible_menus_in_order(self):
        visible = [m.name for m in self.menu.children if m.visible]
        self.assertEqual(visible, BAR_TITLES, "the definition is not the one this test knows")
        titles = self.ready["titles"]
        self.assertEqual(list(titles), BAR_TITLES)
        self.assertNotIn("ImageMenu", titles)
        # One row of titles, spaced evenly: the hidden Image menu leaves no gap between Codes
        # and Grid.
        rects = list(titles.values())
        self.assertEqual({(y, h) for _, y, _, h in rects}, {(0, self.ready["bar"])}, titles)
        gaps = [b[0] - (a[0] + a[2]) for a, b in zip(rects, rects[1:])]
        self.assertEqual(len(set(gaps)), 1, f"uneven gaps between the titles: {gaps}")
        self.assertGreaterEqual(gaps[0], 0)

    def test_every_menu_and_submenu_shows_its_definition_rows(self):
        seen = {"opened": set(), "refused": set()}
        for menu in (m for m in self.menu.children if m.visible):
            with self.subTest(menu=menu.name):
                rows = self.open_title(menu.name)
                self.check_rows(menu, rows)
                # A drop-down menu hangs below its title.
                x, y, w, h = self.ready["titles"][menu.name]
                top = union(rows.values())
                self.assertGreaterEqual(top[1], y + h)
                self.assertTrue(top[0] < x + w and x < top[0] + top[2], (top, (x, y, w, h)))
                self.check_picture(menu, rows)
                self.walk(menu, rows, 1, seen)
                self.close_menus()
        # The walk went three levels deep where the definition does, and the one disabled
        # submenu entry, Reopen, stayed shut.
        self.assertLessEqual({"N2Distribute1", "Backup2", "FixParagraph1"}, seen["opened"])
        self.assertEqual(seen["refused"], {"Reopenproject1"})
        self.assertEqual(len(seen["opened"]), 27, sorted(seen["opened"]))

    def test_document_menu_drops_its_trailing_separator_on_every_opening(self):
        document = next(m for m in self.menu.children if m.name == "EditMenu")
        expected = [expected_row(c) for c in shown_children(document)]
        # The reader agrees: N34 stands after "Word cloud..." with only a hidden entry after it.
        self.assertEqual(expected[-1][0], "Wordclould2")
        self.assertIn("N34", [c.name for c in document.children if c.visible])
        self.assertNotIn("N34", [row[0] for row in expected])
        for opening in (1, 2):
            with self.subTest(opening=opening):
                rows = self.open_title("EditMenu")
                self.assertEqual([probe_row(r) for r in rows.values()], expected)
        self.close_menus()


if __name__ == "__main__":
    unittest.main(verbosity=2)
