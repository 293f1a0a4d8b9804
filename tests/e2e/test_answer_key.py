"""The programs against the bench's own answer key, `menucheck --expect`, on Xvfb with an AT-SPI
bus, for iconbench and plainbench.

Every menu that the key lists is opened with the real mouse, in the key's order (a title clicked,
a submenu by resting the pointer on its entry), as a tool walks the menu. On each menu's picture
the rows are read as test_pictures reads them, from the bands of ink, and must fall where the key
puts its entries and separators; each row's image column must show the key's picture: the list
image of that index found pixel for pixel (the emboss of a disabled one by its shape), a bitmap
of the record's own, or no picture at all. Then the accessible tree, read once every menu has
opened, must read as the key row by row: caption, separator, enabled, checked, submenu, and the
key binding made of the access key and the shortcut text. Last, rows chosen through AT-SPI
actions and a shortcut key pressed in the window, the same given to --choose and --press: the
tree must read as that key.

These tests read only the key and the programs; the other end-to-end tests keep readings of the
definition of their own. The keys land in the artifacts folder as answer_key_<program>.json.
"""

import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession, wait_tree  # noqa: E402
from session import (ARTIFACTS_DIR, COMMAND_TIMEOUT, STEP_TIMEOUT, poll,  # noqa: E402
                     program_path)
from test_accessibility import rows_of  # noqa: E402
from test_pictures import Picture, is_coloured, luminance, read_rows_as, saturation  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFINITION = os.path.join(SOURCE_DIR, "menu", "form32.dfm")
ART_DIR = os.path.join(SOURCE_DIR, "images", "art")

# The image column, from the menu window's left edge: where a list image lies whole, and where
# nothing but a picture or a mark is drawn (captions start to the right of it).
IMAGE_SEARCH = (0, 32)
IMAGE_COLUMN = (1, 24)
INK = 30

# Chosen through the program and through --choose alike: an autocheck radio entry, a mate that
# takes its mark over, a radio entry and a checked entry without autocheck, and a disabled entry.
CHOICES = [
    ("Project", "Language", "Français"),
    ("Project", "Language", "Español"),
    ("Project", "Menu Level", "Simple mode"),
    ("Codes", "Coding Stripes Color", "By coder"),
    ("Document", "Text View", "View Ruler"),
    ("Variables", "Reorder..."),
]
PRESSED = ("ctrl+s", "Ctrl+S")  # as xdotool types it, as the key reads it

_ACCELERATOR_KEYS = {"BkSp": "BackSpace", "Enter": "Return", "Esc": "Escape", "Space": "space",
                     "PgUp": "Page_Up", "PgDn": "Page_Down", "Ins": "Insert", "Del": "Delete"}


def answer_key(program, *steps):
    result = subprocess.run([program_path("menucheck"), "--expect", "--program", program, *steps,
                             DEFINITION], capture_output=True, timeout=COMMAND_TIMEOUT)
    if result.returncode != 0:
        raise AssertionError(f"menucheck --expect {' '.join(steps)}: exit {result.returncode}\n"
                             + result.stderr.decode(errors="replace"))
    return json.loads(result.stdout.decode("utf-8"))


def accelerator(shortcut):
    """A shortcut text as the accelerator of the standard key binding: "Ctrl+S" as
    "<Control>s"."""
    names = ""
    for text, name in (("Shift+", "<Shift>"), ("Ctrl+", "<Control>"), ("Alt+", "<Alt>")):
        if shortcut.startswith(text) and len(shortcut) > len(text):
            names += name
            shortcut = shortcut[len(text):]
    if re.fullmatch(r"[A-Z]", shortcut):
        return names + shortcut.lower()
    if re.fullmatch(r"[0-9]|F\d+|Tab|End|Home|Left|Up|Right|Down", shortcut):
        return names + shortcut
    if shortcut in _ACCELERATOR_KEYS:
        return names + _ACCELERATOR_KEYS[shortcut]
    raise ValueError(f"no accelerator name here for {shortcut!r}")


def key_binding(row):
    """The standard key binding a row's first action should carry: "<access key>;;<accelerator>",
    or nothing when there is neither."""
    mnemonic = (row["access_key"] or "").lower()
    accel = accelerator(row["shortcut"]) if row["shortcut"] else ""
    return f"{mnemonic};;{accel}" if mnemonic or accel else ""


def read_art(index):
    """The opaque pixels of the list's image `index`, {(x, y): (r, g, b)}, from its artwork."""
    with open(os.path.join(ART_DIR, f"{index:03d}.xpm"), encoding="ascii") as stream:
        strings = re.findall(r'"([^"]*)"', stream.read())
    width, height, count, per_pixel = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + count]:
        words = line[per_pixel:].split()
        value = words[words.index("c") + 1]
        colours[line[:per_pixel]] = None if value.lower() == "none" else tuple(
            int(value[i:i + 2], 16) for i in (1, 3, 5))
    pixels = {}
    for y, line in enumerate(strings[1 + count:1 + count + height]):
        for x in range(width):
            colour = colours[line[x * per_pixel:(x + 1) * per_pixel]]
            if colour is not None:
                pixels[(x, y)] = colour
    return pixels


def offsets(row):
    for y0 in range(row.top, row.bottom - 16 + 1):
        for x0 in range(IMAGE_SEARCH[0], IMAGE_SEARCH[1] - 16 + 1):
            yield x0, y0


def shows_image(picture, row, art):
    """The image drawn as stored: every opaque pixel of it in its colour, somewhere in the
    column."""
    return any(all(picture.at(x0 + x, y0 + y) == colour for (x, y), colour in art.items())
               for x0, y0 in offsets(row))


def shows_emboss(picture, row, art):
    """The image embossed: every opaque pixel that is not white in one grey, the shadow's."""
    shape = [place for place, colour in art.items() if colour != (255, 255, 255)]
    background = picture.background()
    for x0, y0 in offsets(row):
        seen = {picture.at(x0 + x, y0 + y) for x, y in shape}
        if len(seen) == 1:
            (colour,) = seen
            if colour != background and saturation(colour) <= 16:
                return True
    return False


class AnswerKeyCases:
    maxDiff = None
    program_name = None

    @classmethod
    def setUpClass(cls):
        cls.key = answer_key(cls.program_name)
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        with open(os.path.join(ARTIFACTS_DIR, f"answer_key_{cls.program_name}.json"), "w",
                  encoding="utf-8") as out:
            json.dump(cls.key, out, ensure_ascii=False, indent=1)
        cls.session = AtspiSession()
        cls.walk_failure = None
        try:
            cls.program = cls.session.start(cls.program_name)
            cls.window = cls.session.wait_window("^Form32$", program=cls.program)[0]
            try:
                cls.captures = cls.walk()
            except AssertionError as error:
                cls.walk_failure = error
            cls.tree = cls.session.menu_tree(cls.program)
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    # The walk.

    @classmethod
    def popups(cls):
        return cls.session.popup_windows(cls.program_name, cls.window)

    @classmethod
    def close_to(cls, depth):
        while len(cls.popups()) > depth:
            count = len(cls.popups())
            cls.session.key("Escape")
            poll(lambda: len(cls.popups()) < count, STEP_TIMEOUT, "a menu to close")

    @classmethod
    def shoot(cls, popup):
        info = cls.session.window_info(popup)
        rect = (info["x"], info["y"], info["width"], info["height"])
        path = os.path.join(cls.session.tmp, "screen.png")
        cls.session.settled_screenshot(path, rect)
        return info, Picture(cls.session.pixels(path, rect), info["width"], info["height"])

    @classmethod
    def walk(cls):
        """Opens every menu of the key with the mouse, in the key's order; returns, by path, the
        menu window's place, its picture and its rows read from the picture."""
        tree = cls.session.menu_tree(cls.program, extents=True)
        titles = {title["name"]: title["extents"] for title in tree["children"]}
        rows_by_path = {tuple(menu["path"]): menu["rows"] for menu in cls.key["menus"]}
        captures = {}
        for menu in cls.key["menus"][1:]:
            path = tuple(menu["path"])
            cls.close_to(len(path) - 1)
            before = set(cls.popups())
            if len(path) == 1:
                x, y, w, h = titles[path[0]]
                cls.session.click(x + w // 2, y + h // 2)
            else:
                info, _, rows = captures[path[:-1]]
                entry = next(row for row in rows_by_path[path[:-1]]
                             if row["submenu"] and row["caption"] == path[-1])
                cls.session.move(info["x"] + info["width"] // 2,
                                 info["y"] + rows[entry["name"]].center_y)
            popup = poll(lambda: [p for p in cls.popups() if p not in before], STEP_TIMEOUT,
                         f"the menu {'/'.join(path)} to open")[-1]
            info, picture = cls.shoot(popup)
            rows = read_rows_as(picture, "/".join(path),
                                [(row["name"], row["separator"]) for row in menu["rows"]])
            captures[path] = (info, picture, rows)
        cls.close_to(0)
        return captures

    # The comparison with the accessible tree.

    def differences(self, tree, key):
        """What the tree reads otherwise than the key, row by row, in every menu of the key."""
        problems = []
        menus = {tuple(menu["path"]): menu["rows"] for menu in key["menus"]}
        reached = set()

        def visit(node, path):
            reached.add(path)
            nodes = node["children"] if not path else rows_of(node)[0]
            rows = menus[path]
            if [n["name"] for n in nodes] != [row["caption"] for row in rows]:
                problems.append(f"{'/'.join(path) or 'the bar'}: rows "
                                f"{[n['name'] for n in nodes]}, the key "
                                f"{[row['caption'] for row in rows]}")
                return
            for row, node in zip(rows, nodes):
                children = node["children"]
                got = {"separator": node["role"] == "separator",
                       "enabled": "enabled" in node["states"],
                       "checked": "checked" in node["states"],
                       "submenu": len(children) == 1
                       and children[0]["role"] in ("menu", "popup menu"),
                       "key": node["key"]}
                want = {"separator": row["separator"], "enabled": row["enabled"],
                        "checked": row["checked"], "submenu": row["submenu"],
                        "key": key_binding(row)}
                if got != want:
                    problems.append(f"{'/'.join(path + (row['caption'],))} ({row['name']}): "
                                    f"{got}, the key {want}")
                below = path + (row["caption"],)
                if row["submenu"] and below in menus:
                    visit(node, below)
                elif row["submenu"] and row["enabled"]:
                    problems.append(f"{'/'.join(below)}: an enabled submenu the key has not")

        visit(tree, ())
        problems += [f"{'/'.join(path)}: not reached" for path in set(menus) - reached]
        return problems

    # Tests.

    def test_every_menu_opens_with_the_rows_of_the_key(self):
        if self.walk_failure:
            raise self.walk_failure
        self.assertEqual(set(self.captures), {tuple(m["path"]) for m in self.key["menus"][1:]})
        self.assertEqual(len(self.captures), 36)

    def test_every_row_shows_the_picture_of_the_key(self):
        if self.walk_failure:
            raise self.walk_failure
        seen = {"image": 0, "emboss": 0, "bitmap": 0, "none": 0}
        art = {}
        for menu in self.key["menus"][1:]:
            path = tuple(menu["path"])
            _, picture, rows = self.captures[path]
            background = picture.background()
            for row in menu["rows"]:
                drawn = rows[row["name"]]
                column = picture.area(IMAGE_COLUMN[0], drawn.top, IMAGE_COLUMN[1], drawn.bottom)
                coloured = sum(1 for p in column if is_coloured(p))
                image = row["picture"]["image"]
                where = f"{'/'.join(path)}: {row['name']}"
                with self.subTest(row=where):
                    if image is not None:
                        pixels = art.setdefault(image, read_art(image))
                        if row["enabled"]:
                            self.assertTrue(shows_image(picture, drawn, pixels),
                                            f"{where}: image {image} is not drawn")
                            seen["image"] += 1
                        else:
                            self.assertTrue(shows_emboss(picture, drawn, pixels),
                                            f"{where}: image {image} is not drawn embossed")
                            seen["emboss"] += 1
                    elif row["picture"]["own_bitmap"]:
                        self.assertGreaterEqual(coloured, 10, f"{where}: no bitmap drawn")
                        seen["bitmap"] += 1
                    else:
                        self.assertEqual(coloured, 0, f"{where}: a picture drawn")
                        if not row["checked"] and not row["separator"]:  # a mark, a line
                            inked = [p for p in column
                                     if abs(luminance(p) - luminance(background)) > INK]
                            self.assertEqual(inked, [], f"{where}: something drawn")
                        seen["none"] += 1
        # Reopen and Reorder... are the disabled rows with an image; three records have bitmaps.
        if self.program_name == "iconbench":
            self.assertGreater(seen["image"], 0, seen)
            self.assertEqual((seen["emboss"], seen["bitmap"]), (2, 3), seen)
        else:
            self.assertEqual((seen["image"], seen["emboss"], seen["bitmap"]), (0, 0, 3), seen)

    def test_every_menu_reads_through_atspi_as_the_key(self):
        self.assertEqual(self.differences(self.tree, self.key), [])

    def test_rows_chosen_through_the_program_read_as_the_key_says(self):
        tree = self.session.menu_tree(self.program)
        menus = {tuple(menu["path"]): menu["rows"] for menu in self.key["menus"]}
        for captions in CHOICES:
            node, indexes = tree, []
            for depth, caption in enumerate(captions):
                nodes, prefix = (node["children"], []) if depth == 0 else rows_of(node)
                index = [n["name"] for n in nodes].index(caption)
                node, indexes = nodes[index], indexes + prefix + [index]
            row = next(r for r in menus[captions[:-1]] if r["caption"] == captions[-1])
            try:
                self.session.do_action(self.program, indexes)
            except AssertionError:
                if row["enabled"]:
                    raise  # a disabled row may offer no action
        self.session.focus(self.window)
        self.session.key(PRESSED[0])
        steps = [part for captions in CHOICES for part in ("--choose", "/".join(captions))]
        key = answer_key(self.program_name, *steps, "--press", PRESSED[1])

        def checked(key):
            return {row["name"] for menu in key["menus"] for row in menu["rows"]
                    if row["checked"]}
        # The choices show: Español took the mark, and nothing else changed.
        self.assertEqual(checked(key) ^ checked(self.key), {"Spanish1"})
        self.assertEqual([step.get("consumed") for step in key["after"]][-1], True)
        tree = wait_tree(self.session, self.program, lambda t: not self.differences(t, key))
        self.assertEqual(self.differences(tree, key), [])
        self.assertTrue(self.program.running(), self.program.describe())


class IconbenchAnswerKeyTest(AnswerKeyCases, unittest.TestCase):
    program_name = "iconbench"


class PlainbenchAnswerKeyTest(AnswerKeyCases, unittest.TestCase):
    program_name = "plainbench"


def load_tests(loader, tests, pattern):
    suite = unittest.TestSuite()
    for case in (IconbenchAnswerKeyTest, PlainbenchAnswerKeyTest):
        suite.addTests(loader.loadTestsFromTestCase(case))
    return suite


if __name__ == "__main__":
    unittest.main(verbosity=2)
