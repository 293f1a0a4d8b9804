"""End-to-end tests of the pictures as an X server shows them: the application icon on the real
windows of iconbench and plainbench, and what the image column of their menus shows, with every
menu opened by the real mouse.

Neither shipped program reports anything, so the rows of a menu are found on its screenshot: the
menu is the program's newest override-redirect window, and its rows are read from the ink of the
caption area (a caption is a band of text, a separator a thin line across the menu), in the
order that the window definition gives. The probe build, run first on the same server, tells
where the titles of the bar are and where the rows of two menus lie, which checks that reading.

Screenshots of every menu of both programs, and of the AI Setup submenu with its key row
highlighted, land in the artifacts folder as <program>_menu_<Name>.png.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_all_menus import read_definition, shown_children  # noqa: E402
from session import ARTIFACTS_DIR, STEP_TIMEOUT, poll  # noqa: E402
from xharness import XSession  # noqa: E402

PROGRAMS = ("iconbench", "plainbench")
BAR_TITLES = ["File1", "RecordMenu", "VariableMenu", "CodeMenu", "GridMenu", "EditMenu",
              "RetrievalMenu", "AnalyzeMenu", "Help1"]
# Menus whose rows the probe lists, to check the reading of rows from the screenshots.
PROBED_MENUS = ("File1", "RecordMenu")
BITMAP_ROWS = {"RecordMenu": ("Expandall2", "Collapseall2")}

# Where a picture goes in a row, counted from the menu window's left edge: the picture column of
# both layouts lies within it, and captions start to the right of it.
IMAGE_COLUMN = (1, 24)
CAPTION_FROM = 24
# A pixel of the caption area counts as ink when its luminance is this far from the background
# (disabled captions are light grey).
INK = 30


# ---------------------------------------------------------------------------------------------
# Pixels.

def luminance(p):
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) // 1000


def saturation(p):
    return max(p) - min(p)


def is_coloured(p):
    return saturation(p) >= 60


def is_red(p):
    return p[0] >= 150 and p[0] - max(p[1], p[2]) >= 80


def is_blue(p):
    return p[2] >= 120 and p[2] - max(p[0], p[1]) >= 60


def is_grey(p):
    return saturation(p) <= 16 and 40 <= luminance(p) <= 200


def is_magenta(p):
    return p[0] >= 200 and p[2] >= 200 and p[1] <= 80


def is_gold(p):
    return p[0] >= 180 and p[1] >= 120 and p[2] <= 110 and p[0] - p[2] >= 100


def is_near_white(p):
    return min(p) >= 240 and p != (255, 255, 255)


class Picture:
    """The RGB pixels of a rectangle of a screenshot."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def area(self, x0, y0, x1, y1):
        """The pixels of x0 <= x < x1, y0 <= y < y1, clipped to the picture."""
        return [self.at(x, y) for y in range(max(y0, 0), min(y1, self.height))
                for x in range(max(x0, 0), min(x1, self.width))]

    def background(self):
        counts = {}
        for i in range(0, len(self.data), 3):
            key = self.data[i:i + 3]
            counts[key] = counts.get(key, 0) + 1
        return tuple(max(counts, key=counts.get))


class MenuRow:
    """One row of a menu read from its screenshot, in the menu window's coordinates."""

    def __init__(self, name, separator, top, bottom, ink):
        self.name, self.separator = name, separator
        self.top, self.bottom = top, bottom  # the row's extent, bottom exclusive
        self.ink = ink                       # the band of ink it was found by, (top, bottom)

    @property
    def center_y(self):
        return (self.ink[0] + self.ink[1]) // 2

    def image_column(self, picture):
        return picture.area(IMAGE_COLUMN[0], self.top, IMAGE_COLUMN[1], self.bottom)

    def caption_start(self, picture, background):
        """The leftmost ink of the caption area within the row's band of ink."""
        for x in range(CAPTION_FROM, picture.width):
            for y in range(self.ink[0], self.ink[1]):
                if abs(luminance(picture.at(x, y)) - luminance(background)) > INK:
                    return x
        return None

    def __repr__(self):
        return f"MenuRow({self.name} {self.top}..{self.bottom} ink={self.ink})"


def read_rows(picture, record):
    """The rows of a shown menu, found on its picture and named after the definition (see
    read_rows_as)."""
    return read_rows_as(picture, record.name,
                        [(child.name, child.is_line) for child in shown_children(record)])


def read_rows_as(picture, menu_name, expected):
    """The rows of a shown menu, found on its picture and named after `expected`, its rows' names
    and whether each is a separator, in order: a band of ink rows in the caption area is a
    caption, a band at most 3 pixels high that runs across most of the width is a separator.
    Fails when the bands do not follow that sequence of entries and separators."""
    background = luminance(picture.background())
    x0, x1 = CAPTION_FROM, picture.width - 3
    kinds = []
    for y in range(1, picture.height - 1):  # leave out the menu's frame
        inked = sum(1 for x in range(x0, x1)
                    if abs(luminance(picture.at(x, y)) - background) > INK)
        kinds.append((y, inked))
    bands = []  # [top, bottom, widest]
    for y, inked in kinds:
        if not inked:
            continue
        if bands and bands[-1][1] == y:
            bands[-1][1] = y + 1
            bands[-1][2] = max(bands[-1][2], inked)
        else:
            bands.append([y, y + 1, inked])
    lines = [(t, b) for t, b, widest in bands if b - t <= 3 and widest >= 0.7 * (x1 - x0)]
    texts = []
    for t, b, widest in bands:
        if (t, b) in lines:
            continue
        if texts and t - texts[-1][1] <= 2:  # an underline or a glyph split off its line
            texts[-1] = (texts[-1][0], b)
        else:
            texts.append((t, b))
    found = sorted([(t, b, True) for t, b in lines] + [(t, b, False) for t, b in texts])
    if [sep for _, _, sep in found] != [line for _, line in expected]:
        raise AssertionError(
            f"the bands of ink on the picture of {menu_name} do not follow its rows: found "
            f"{''.join('-' if s else 'x' for _, _, s in found)}, expected "
            f"{''.join('-' if line else 'x' for _, line in expected)}")
    rows = []
    for i, ((t, b, sep), (name, _)) in enumerate(zip(found, expected)):
        top = 1 if i == 0 else (found[i - 1][1] + t) // 2
        bottom = picture.height - 1 if i == len(found) - 1 else (b + found[i + 1][0]) // 2
        rows.append(MenuRow(name, sep, top, bottom, (t, b)))
    return {row.name: row for row in rows}


# ---------------------------------------------------------------------------------------------
# The application icon.

def icon_images(values):
    """{(width, height): [ARGB, ...]} from a _NET_WM_ICON list; fails on a truncated list."""
    images, pos = {}, 0
    while pos < len(values):
        if pos + 2 > len(values):
            raise AssertionError(f"_NET_WM_ICON ends inside a header at {pos}")
        width, height = values[pos], values[pos + 1]
        end = pos + 2 + width * height
        if width <= 0 or height <= 0 or end > len(values):
            raise AssertionError(f"_NET_WM_ICON image {width}x{height} at {pos} is cut short "
                                 f"({len(values)} values)")
        images[(width, height)] = values[pos + 2:end]
        pos = end
    return images


def argb(value):
    return (value >> 24) & 255, ((value >> 16) & 255, (value >> 8) & 255, value & 255)


# ---------------------------------------------------------------------------------------------

class Capture:
    """What one run of a program showed: its window's icon and each of its menus."""

    def __init__(self):
        self.icon = None    # {(w, h): [ARGB]}
        self.menus = {}     # name: (window info, Picture, {name: MenuRow})
        self.key_row = None  # (Picture of the AI Setup submenu, MenuRow of the key's row)


class PicturesTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.menu = read_definition()
        cls.records = {m.name: m for m in cls.menu.children}
        cls.session = XSession()
        cls.captures = {}
        cls.failures = {}
        try:
            cls.learn_layout()
            for name in PROGRAMS:
                try:
                    cls.captures[name] = cls.capture(name)
                except AssertionError as error:
                    cls.failures[name] = error
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    # The runs.

    @classmethod
    def learn_layout(cls):
        """The probe build on this server: where the titles are, and where the rows of two
        menus lie within their menu windows."""
        probe = cls.session.start("benchprobe")
        cls.ready = probe.wait_ready()
        if list(cls.ready["titles"]) != BAR_TITLES:
            raise AssertionError(f"the probe shows the titles {list(cls.ready['titles'])}")
        cls.probed = {}
        for name in PROBED_MENUS:
            start = probe.line_count()
            cls.click_title(name)
            _, rows = probe.wait_menu(name, start)
            window = cls.newest_popup("benchprobe", cls.ready["window"])
            info = cls.session.window_info(window)
            cls.probed[name] = {r.name: (r.x - info["x"], r.y - info["y"], r.w, r.h)
                                for r in rows.values()}
            cls.close_popups("benchprobe", cls.ready["window"])
        cls.session.request_close(cls.ready["window"])
        if probe.wait_exit() != 0:
            raise AssertionError(probe.describe())

    @classmethod
    def capture(cls, name):
        program = cls.session.start(name)
        try:
            windows = cls.session.wait_window("^Form32$", program=program)
            if len(windows) != 1:
                raise AssertionError(f"{name} shows {len(windows)} windows named Form32")
            result, window = Capture(), windows[0]
            # The 256 px image joins the icon after the first frame.
            poll(lambda: (256, 256) in cls.window_icon(window), STEP_TIMEOUT,
                 f"{name}'s 256 px icon image")
            result.icon = cls.window_icon(window)
            for title in BAR_TITLES:
                cls.click_title(title)
                popup = cls.newest_popup(name, window)
                info, picture = cls.shoot(popup, f"{name}_menu_{title}.png")
                result.menus[title] = (info, picture, read_rows(picture, cls.records[title]))
                if title == "File1":
                    result.key_row = cls.capture_key_row(name, window, info,
                                                         result.menus[title][2])
                cls.close_popups(name, window)
            cls.session.request_close(window)
            if program.wait_exit() != 0:
                raise AssertionError(program.describe())
            return result
        finally:
            program.stop()

    @classmethod
    def window_icon(cls, window):
        """The window's _NET_WM_ICON as {(w, h): [ARGB]}, empty without one. xprop's default
        length limit would cut the 256 px image short."""
        text = cls.session.output(["xprop", "-len", "16000000", "-id", str(window), "-notype",
                                   "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"])
        name, equals, values = text.partition("=")
        if not equals:
            return {}
        return icon_images([int(v) for v in values.split(",")])

    @classmethod
    def capture_key_row(cls, name, window, project, rows):
        """Project > AI Setup with the mouse, the pointer resting on "AI Engine Settings.." so
        that its row is highlighted."""
        setup = rows["AISettings1"]
        before = set(cls.popups(name, window))
        cls.session.move(project["x"] + project["width"] // 2, project["y"] + setup.center_y)
        popup = poll(lambda: [p for p in cls.popups(name, window) if p not in before],
                     STEP_TIMEOUT, "the AI Setup submenu")[-1]
        info = cls.session.window_info(popup)
        record = next(c for c in cls.records["File1"].children if c.name == "AISettings1")
        # Read the rows before the highlight, then rest the pointer on the first one.
        _, plain = cls.shoot(popup, None)
        sub_rows = read_rows(plain, record)
        key = sub_rows["APIkeysettings1"]
        cls.session.move(info["x"] + info["width"] // 2, info["y"] + key.center_y)
        _, picture = cls.shoot(popup, f"{name}_menu_AISettings1.png", changed_from=plain)
        return picture, key

    # Mouse and windows.

    @classmethod
    def click_title(cls, title):
        x, y, w, h = cls.ready["titles"][title]
        cls.session.click(x + w // 2, y + h // 2)

    @classmethod
    def popups(cls, name, window):
        return cls.session.popup_windows(name, window)

    @classmethod
    def newest_popup(cls, name, window):
        """The newest shown override-redirect window of the program: the menu just opened."""
        return poll(lambda: cls.popups(name, window), STEP_TIMEOUT, f"a menu of {name}")[-1]

    @classmethod
    def close_popups(cls, name, window):
        for _ in range(4):
            if not cls.popups(name, window):
                return
            cls.session.key("Escape")
            try:
                poll(lambda: not cls.popups(name, window), 1.0, "a menu to close")
            except AssertionError:
                pass
        poll(lambda: not cls.popups(name, window), STEP_TIMEOUT, f"the menus of {name} to close")

    @classmethod
    def shoot(cls, popup, artifact, changed_from=None):
        """A settled screenshot of a menu window: its geometry and its pixels; saved as an
        artefact when named."""
        info = cls.session.window_info(popup)
        rect = (info["x"], info["y"], info["width"], info["height"])
        path = os.path.join(cls.session.tmp, "screen.png")
        if changed_from is not None:
            poll(lambda: cls.session.pixels(cls.session.screenshot(path), rect)
                 != changed_from.data, STEP_TIMEOUT, "the highlight", interval=0.1)
        cls.session.settled_screenshot(path, rect)
        if artifact:
            os.makedirs(ARTIFACTS_DIR, exist_ok=True)
            cls.session.crop(path, rect, os.path.join(ARTIFACTS_DIR, artifact))
        return info, Picture(cls.session.pixels(path, rect), info["width"], info["height"])

    # Helpers of the tests.

    def capture_of(self, name):
        if name in self.failures:
            raise self.failures[name]
        return self.captures[name]

    # Tests.

    def test_windows_carry_the_round_red_button_icon(self):
        icons = {}
        for name in PROGRAMS:
            with self.subTest(program=name):
                icon = self.capture_of(name).icon
                icons[name] = icon
                # All five images of the icon group, the large-icon views' 256 px one too.
                self.assertEqual({(16, 16), (24, 24), (32, 32), (48, 48), (256, 256)}, set(icon),
                                 f"{name}'s _NET_WM_ICON holds {sorted(icon)}")
                for size in (16, 24, 32, 48, 256):
                    pixels = [argb(v) for v in icon[(size, size)]]

                    def at(x, y):
                        return pixels[y * size + x]
                    # A round button: the corner triangles are transparent ...
                    k = size // 8
                    triangle = [(x, y) for y in range(k + 1) for x in range(k + 1 - y)]
                    corners = [at(x if left else size - 1 - x, y if top else size - 1 - y)
                               for x, y in triangle for left in (True, False)
                               for top in (True, False)]
                    self.assertEqual({a for a, _ in corners}, {0},
                                     f"{name} {size} px: the corners are not transparent")
                    # ... and the middle, within a third of the size, is opaque and mostly red
                    # (the lettering is white).
                    c, r = (size - 1) / 2, size / 3
                    middle = [at(x, y) for y in range(size) for x in range(size)
                              if (x - c) ** 2 + (y - c) ** 2 <= r * r]
                    self.assertTrue(all(a >= 200 for a, _ in middle),
                                    f"{name} {size} px: the middle is not opaque")
                    red = sum(1 for _, rgb in middle if is_red(rgb))
                    self.assertGreater(red, len(middle) // 2,
                                       f"{name} {size} px: {red} of {len(middle)} middle pixels "
                                       "are red")
        if len(icons) == 2:
            self.assertEqual(icons["iconbench"], icons["plainbench"],
                             "the programs carry different icons")

    def test_rows_read_from_the_screenshots_match_the_probe(self):
        # The reading of rows from a picture, checked against the probe's listing: the same
        # program, on the same server, lays its menus out the same way.
        capture = self.capture_of("iconbench")
        for title in PROBED_MENUS:
            with self.subTest(menu=title):
                _, _, rows = capture.menus[title]
                probed = self.probed[title]
                self.assertEqual(list(rows), list(probed))
                for row in rows.values():
                    _, y, _, h = probed[row.name]
                    self.assertTrue(y <= row.center_y < y + h,
                                    f"{row} is not in the probe's {probed[row.name]}")

    def test_image_column_shows_list_images_only_in_iconbench(self):
        # Exit names image 20, a red arrow into a door: iconbench draws it, plainbench has no
        # image list and shows nothing there.
        cases = [("iconbench", True), ("plainbench", False)]
        for name, shown in cases:
            with self.subTest(program=name):
                _, picture, rows = self.capture_of(name).menus["File1"]
                column = rows["Quit1"].image_column(picture)
                red = sum(1 for p in column if is_red(p))
                if shown:
                    self.assertGreaterEqual(red, 10, f"no red arrow beside Exit in {name}")
                else:
                    self.assertEqual(sum(1 for p in column if is_coloured(p)), 0,
                                     f"a picture beside Exit in {name}")

    def test_plainbench_shows_pictures_only_for_the_record_bitmaps(self):
        # Every row of every plainbench menu has a colourless image column, but for the two rows
        # of the Cases menu that carry their own bitmaps (the key lies in a submenu).
        capture = self.capture_of("plainbench")
        for title in BAR_TITLES:
            _, picture, rows = capture.menus[title]
            for row in rows.values():
                if row.name in BITMAP_ROWS.get(title, ()):
                    continue
                with self.subTest(menu=title, row=row.name):
                    coloured = sum(1 for p in row.image_column(picture) if is_coloured(p))
                    self.assertEqual(coloured, 0, f"a picture beside {row.name}")

    def test_expand_and_collapse_show_their_bitmaps(self):
        # The tree box (grey) and the arrow (blue) of the records' own bitmaps, in both
        # programs; their magenta is left out, as the next test checks for every menu.
        for name in PROGRAMS:
            _, picture, rows = self.capture_of(name).menus["RecordMenu"]
            for item in BITMAP_ROWS["RecordMenu"]:
                with self.subTest(program=name, row=item):
                    column = rows[item].image_column(picture)
                    self.assertGreaterEqual(sum(1 for p in column if is_blue(p)), 10,
                                            f"no blue arrow beside {item} in {name}")
                    self.assertGreaterEqual(sum(1 for p in column if is_grey(p)), 10,
                                            f"no grey tree box beside {item} in {name}")

    def test_no_menu_shows_a_transparent_colour(self):
        # The image list's masks and the bitmaps' transparent colours leave nothing behind:
        # no magenta in any menu of either program.
        for name in PROGRAMS:
            for title, (_, picture, _) in self.capture_of(name).menus.items():
                with self.subTest(program=name, menu=title):
                    magenta = sum(1 for p in picture.area(0, 0, picture.width, picture.height)
                                  if is_magenta(p))
                    self.assertEqual(magenta, 0, f"magenta pixels in {name}'s {title} menu")

    def test_key_leaves_out_white_on_the_highlighted_row(self):
        # On the highlight the white of the key's bitmap would show; its near-white pixels are
        # opaque and stay.
        for name in PROGRAMS:
            with self.subTest(program=name):
                picture, key = self.capture_of(name).key_row
                column = key.image_column(picture)
                self.assertGreaterEqual(sum(1 for p in column if is_gold(p)), 10,
                                        f"no golden key in {name}")
                self.assertEqual(column.count((255, 255, 255)), 0,
                                 f"white pixels around the key in {name}")
                self.assertTrue(any(is_near_white(p) for p in column),
                                f"the key's near-white pixels are gone in {name}")
                row = Picture(b"".join(bytes(p) for p in picture.area(
                    0, key.top, picture.width, key.bottom)), picture.width, key.bottom - key.top)
                self.assertNotEqual(row.background(), picture.background(),
                                    f"the key's row is not highlighted in {name}")

    def test_captions_of_a_menu_line_up(self):
        # Rows with a list image, with a bitmap and with no picture start their captions at the
        # same place (within the side bearings of the first letters).
        for name in PROGRAMS:
            for title, (_, picture, rows) in self.capture_of(name).menus.items():
                background = picture.background()
                starts = {row.name: row.caption_start(picture, background)
                          for row in rows.values() if not row.separator}
                with self.subTest(program=name, menu=title):
                    self.assertNotIn(None, starts.values(), starts)
                    self.assertLessEqual(max(starts.values()) - min(starts.values()), 2, starts)


if __name__ == "__main__":
    unittest.main(verbosity=2)
