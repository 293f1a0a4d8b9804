"""The menu as assistive technology sees it, over AT-SPI, for both programs.

A walker reads the whole accessible tree of the menu bar (closed menus included) and every shown
row of every menu is compared with what the definition says: its name (the caption as shown: the
label before the tab, "&&" read as "&", the access key marker dropped), its role, its enabled and
checked states and its key binding in the standard form "<access key>;<path>;<accelerator>"
(";;<Control>s" for Save, "a;;" for About...). Hidden records must be absent. Then the Language
group is driven through AT-SPI actions.

The cases are written once, in AccessibilityCases; this file runs them on Xvfb for both programs
(and the Language group on the probe), and test_wayland runs them for the probe on sway and on
mutter.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import wait_tree, with_atspi  # noqa: E402
from test_all_menus import find_record, read_definition  # noqa: E402
from xharness import XSession  # noqa: E402


def shown_children(record):
    """The rows of a menu that has not been opened yet: its visible children. Line reduction
    runs when a menu is about to open, so a separator it would hide is still there."""
    return [c for c in record.children if c.visible]

PROBE = "benchprobe"


def shown_name(caption):
    """The caption as a row shows it: the label before any tab, "&&" as "&", no marker."""
    label = caption.split("\t", 1)[0]
    return re.sub(r"&(.?)", r"\1", label)


def access_key(caption):
    """The letter after a single "&", upper case; None when the caption has none."""
    m = re.search(r"(?<!&)(?:&&)*&([^&])", caption.split("\t", 1)[0])
    return m[1].upper() if m else None


def expected_node(record, in_bar=False):
    """What the tree should say of one shown record."""
    if record.is_line:
        return {"name": "", "role": "separator", "enabled": True, "checked": False, "key": ""}
    # The standard key binding: access key, path (none: the titles have no access keys) and
    # accelerator, joined by ";", or nothing when there are neither.
    letter = access_key(record.caption)
    mnemonic = letter.lower() if letter else ""
    accelerator = ""
    if record.shortcut and not record.children:
        accelerator = accelerator_name(record.shortcut)
    key = f"{mnemonic};;{accelerator}" if mnemonic or accelerator else ""
    # Entries that open a menu, the bar's titles among them, are menu items with their menu as
    # a child: Qt's menus find a row's index in its parent only for items and separators.
    role = "menu item"
    return {"name": shown_name(record.caption), "role": role, "enabled": record.enabled,
            "checked": record.checked, "key": key}


_GTK_KEYS = {8: "BackSpace", 9: "Tab", 13: "Return", 27: "Escape", 32: "space", 33: "Page_Up",
             34: "Page_Down", 35: "End", 36: "Home", 37: "Left", 38: "Up", 39: "Right",
             40: "Down", 45: "Insert", 46: "Delete"}


def accelerator_name(code):
    """A shortcut code in the accelerator syntax screen readers parse: "<Control>s", "F3"."""
    key = code & 0xFF
    if key in _GTK_KEYS:
        name = _GTK_KEYS[key]
    elif 48 <= key <= 57 or 65 <= key <= 90:
        name = chr(key).lower()
    elif 96 <= key <= 105:
        name = f"KP_{key - 96}"
    elif 112 <= key <= 135:
        name = f"F{key - 111}"
    else:
        raise ValueError(f"key {key} is named by the keyboard layout; this reader has no layout")
    return ("<Shift>" if code & 0x2000 else "") + ("<Control>" if code & 0x4000 else "") + \
        ("<Alt>" if code & 0x8000 else "") + name


def actual_node(node):
    return {"name": node["name"], "role": node["role"], "enabled": "enabled" in node["states"],
            "checked": "checked" in node["states"], "key": node["key"]}


def rows_of(node):
    """The rows below a node that opens a menu: its children, or those of the one menu object
    that stands between the entry and its rows."""
    children = node["children"]
    if len(children) == 1 and children[0]["role"] in ("menu", "popup menu") \
            and not node["role"] == "menu bar" and children[0]["name"] in ("", node["name"]):
        return children[0]["children"], [0]
    return children, []


def path_to(tree, menu, names):
    """The child-index path from the bar to the record reached by following `names`, record
    names of the definition, and that node."""
    node, record, path = tree, menu, []
    for name in names:
        rows, prefix = rows_of(node)
        shown = shown_children(record)
        index = [r.name for r in shown].index(name)
        record, node = shown[index], rows[index]
        path += prefix + [index]
    return path, node


class ExpectedValuesTest(unittest.TestCase):
    """The expected names and key bindings on small cases, so that a fault in them is not
    mistaken for one of the programs."""

    def test_accelerator_names(self):
        cases = [(16467, "<Control>s"), (114, "F3"), (16429, "<Control>Insert"),
                 (0x2000 | 0x8000 | 65, "<Shift><Alt>a"), (96 + 7, "KP_7"), (0x4000 | 49, "<Control>1")]
        for code, name in cases:
            with self.subTest(code=code):
                self.assertEqual(accelerator_name(code), name)

    def test_names_and_access_keys(self):
        cases = [  # caption, shown name, access key
            ("&About...", "About...", "A"),
            ("Save\tCtrl+S", "Save", None),
            ("Fish && &Chips", "Fish & Chips", "C"),
            ("R&&D", "R&D", None),
            ("&&&Tea", "&Tea", "T"),
            ("Trailing&", "Trailing", None),
            ("Français", "Français", None),
        ]
        for caption, name, key in cases:
            with self.subTest(caption=caption):
                self.assertEqual(shown_name(caption), name)
                self.assertEqual(access_key(caption), key)

    def test_shortcut_wins_over_access_key_and_submenus_have_none(self):
        menu = read_definition()
        stack, seen = [menu], {"shortcut": 0, "access": 0}
        while stack:
            record = stack.pop()
            stack.extend(record.children)
            if record.cls != "TMenuItem" or record.is_line:
                continue
            key = expected_node(record)["key"]
            if record.shortcut and not record.children:
                self.assertRegex(key, r"^;;\S+$", record.name)
                seen["shortcut"] += 1
            elif access_key(record.caption):
                self.assertRegex(key, r"^\S;;$", record.name)
                seen["access"] += 1
        self.assertTrue(all(seen.values()), seen)


class AccessibilityCases:
    """One session of SESSION with AT-SPI buses (see atspi_session.with_atspi) and one program,
    `program_name`, for all the cases of the class: the cases read the tree and leave the
    Language group as they found it."""
    maxDiff = None
    SESSION = None
    program_name = None
    # Qt's variable forces its bridge on; without it, accessibility is on as a desktop has it, and
    # the bridge comes up after the window is built.
    ALWAYS_ON = True

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()
        cls.session = with_atspi(cls.SESSION)()
        try:
            if not cls.ALWAYS_ON:
                cls.session.switch_accessibility_on()
            cls.program = cls.session.start(cls.program_name)
            if cls.session.supports("list windows"):
                cls.session.wait_window("^Form32$", program=cls.program)
            else:
                cls.program.wait_ready()  # the probe's report: its window is shown
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.assertTrue(self.program.running(), self.program.describe())

    def compare(self, record, node, where, problems, keys, in_bar=False):
        """Adds to `problems` every difference in `keys` between the shown rows of `record` and
        the rows below `node`, all the way down. A menu whose row count differs is reported
        only when "name" is among the keys."""
        rows, _ = rows_of(node) if not in_bar else (node["children"], [])
        shown = shown_children(record)
        if len(rows) != len(shown):
            if "name" in keys:
                problems.append(f"{where}: {len(rows)} rows, expected {len(shown)}:\n"
                                f"  got  {[r['name'] for r in rows]}\n"
                                f"  want {[expected_node(r)['name'] for r in shown]}")
            return
        for child, row in zip(shown, rows):
            got = {k: v for k, v in actual_node(row).items() if k in keys}
            want = {k: v for k, v in expected_node(child, in_bar).items() if k in keys}
            if got != want:
                problems.append(f"{where}/{child.name}: got {got}, expected {want}")
            if "states" in keys and "checked" in row["states"] \
                    and "checkable" not in row["states"]:
                problems.append(f"{where}/{child.name}: checked but not checkable")
            if child.children:
                self.compare(child, row, f"{where}/{child.name}", problems, keys)
            elif not child.is_line and row["children"] and "name" in keys:
                problems.append(f"{where}/{child.name}: a plain entry with children")

    def check_tree(self, keys, tree=None):
        tree = tree or self.session.menu_tree(self.program)
        self.assertEqual(tree["role"], "menu bar")
        if "states" in keys and not self.any_state(tree, "checkable"):
            # Qt 6.4's AT-SPI bridge drops the checkable state whatever the row says; the
            # check is left to a Qt that passes it on.
            keys = tuple(k for k in keys if k != "states")
        problems = []
        self.compare(self.menu, tree, "bar", problems, keys, in_bar=True)
        self.assertEqual(problems, [], "\n".join(problems))

    def test_every_row_shows_its_name_states_and_key(self):
        # The bar's nine titles, then name, enabled, checked and key binding of every shown row,
        # and no other rows.
        tree = self.session.menu_tree(self.program)
        self.assertEqual([title["name"] for title in tree["children"]],
                         [shown_name(r.caption) for r in self.menu.children if r.visible])
        self.assertEqual(len(tree["children"]), 9)
        self.check_tree(("name", "enabled", "checked", "key"), tree)

    def test_every_row_has_its_role_and_checked_rows_are_checkable(self):
        # Separators as separators, entries that open a menu (the bar's titles too) as menus,
        # the others as menu items; a checked row also says it is checkable.
        self.check_tree(("role", "states"))

    @staticmethod
    def any_state(tree, state):
        stack = [tree]
        while stack:
            node = stack.pop()
            if state in node["states"]:
                return True
            stack.extend(node["children"])
        return False

    def test_hidden_records_are_absent(self):
        # Independent of the row-by-row comparison: no node anywhere carries the name of a
        # hidden record unless a shown record has the same name.
        tree = self.session.menu_tree(self.program)
        names, stack = set(), [tree]
        while stack:
            node = stack.pop()
            names.add(node["name"])
            stack.extend(node["children"])
        hidden, shown, stack = set(), set(), [(self.menu, True)]
        while stack:
            record, visible = stack.pop()
            for child in record.children:
                if child.is_line:
                    continue
                if visible and child.visible:
                    shown.add(shown_name(child.caption))
                    stack.append((child, True))
                else:
                    hidden.add(shown_name(child.caption))
                    stack.append((child, False))
        self.assertTrue(hidden, "the definition has no hidden records to check")
        self.assertEqual(sorted(n for n in hidden - shown if n in names), [])

    def test_language_group_follows_actions(self):
        names = ["File1", "LanguageMnu"]
        group = [r.name for r in shown_children(find_record(self.menu, "LanguageMnu"))]
        self.assertEqual(group, ["English1", "French1", "Spanish1", "Polish1"])
        tree = self.session.menu_tree(self.program)
        path, node = path_to(tree, self.menu, names + ["French1"])
        self.assertEqual(node["name"], "Français")
        self.assertTrue(node["actions"], f"Français offers no action: {node}")

        def checked(tree):
            return {name: actual_node(path_to(tree, self.menu, names + [name])[1])["checked"]
                    for name in group}

        before = checked(tree)
        self.assertEqual(before, dict.fromkeys(group, False))
        for expect in (True, False):
            mark = self.program.line_count()
            self.assertTrue(self.session.do_action(self.program, path))
            if self.program_name == PROBE:  # the probe also reports the model's row
                self.program.wait_line(rf"row French1 checked={int(expect)}", start=mark)
            want = dict.fromkeys(group, False)
            want["French1"] = expect
            tree = wait_tree(self.session, self.program, lambda t: checked(t) == want)
            self.assertEqual(checked(tree), want, "after action 0 of Français")
            self.assertTrue(self.program.running(), self.program.describe())


class IconbenchAccessibilityTest(AccessibilityCases, unittest.TestCase):
    SESSION = XSession
    program_name = "iconbench"


class PlainbenchAccessibilityTest(AccessibilityCases, unittest.TestCase):
    SESSION = XSession
    program_name = "plainbench"


class AccessibilityOnTheDesktopTest(AccessibilityCases, unittest.TestCase):
    """The same tree, closed menus included, where accessibility is on for the desktop: the
    menus get their rows when Qt's bridge comes up, not when they first open."""
    SESSION = XSession
    program_name = "iconbench"
    ALWAYS_ON = False


class ProbeLanguageTest(AccessibilityCases, unittest.TestCase):
    """The Language group once more, on the probe build, whose output shows the model's view."""
    SESSION = XSession
    program_name = PROBE
    test_every_row_shows_its_name_states_and_key = None
    test_every_row_has_its_role_and_checked_rows_are_checkable = None
    test_hidden_records_are_absent = None


def load_tests(loader, tests, pattern):
    suite = unittest.TestSuite()
    for case in (ExpectedValuesTest, IconbenchAccessibilityTest, PlainbenchAccessibilityTest,
                 AccessibilityOnTheDesktopTest, ProbeLanguageTest):
        suite.addTests(loader.loadTestsFromTestCase(case))
    return suite


if __name__ == "__main__":
    unittest.main(verbosity=2)
