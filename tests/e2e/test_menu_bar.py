"""The menu bar as a person meets it, in both programs, on Xvfb with openbox and an AT-SPI bus:

- where the keyboard is: after F10 Project is drawn hot and reported focused, after Right Cases
  instead, and Escape leaves no title drawn or reported selected, the bar itself never reported
  focused; the mouse over Codes makes it hot, and moving away takes that back;
- what AT-SPI reports focused: a title only while the keyboard is on it with no menu open, not
  under the mouse, not while its menu is open, not once the bar is left;
- what is at a point: with the window moved away from the screen's origin, AT-SPI's accessible
  at the centre of each title is that title, and at the centre of each row of an open menu that
  row;
- every title in the window: at 450 and 300 px the nine titles lie on two or more rows inside
  the window, by their pixels and by their AT-SPI extents, each showing, and a click on Help
  opens Help under its title;
- the desktop's menu font (KDE's kdeglobals, 14 pt) gives the bar two rows and a window taller
  by the second, the client area keeping its 781x313;
- a menu taller than the screen (800x480 at 144 DPI): Document is one column, and Up from its
  first row highlights "Word cloud..." in view;
- a menu that fits on the screen but not under its title (1024x600, the title in the middle): cut
  under its title, it scrolls, and Up from its first row highlights "Word cloud..." in view;
- a window low and right on the screen: Project's menu opens above its title, Help's under it,
  moved in from the screen's right edge.

Screenshots land in the artifacts folder (menu_bar_*.png); the README and docs/behaviour.md show
some of them.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession, wait_tree  # noqa: E402
from session import ARTIFACTS_DIR, STEP_TIMEOUT, poll  # noqa: E402

PROGRAMS = ("iconbench", "plainbench")
TITLES = ["Project", "Cases", "Variables", "Codes", "Grid", "Document", "Retrieve", "Analyze",
          "Help"]


def hot(colour):
    """Whether a pixel belongs to a selected title's box: the highlight's blue, pale or full,
    not the bar's grey."""
    r, g, b = colour
    return b - r > 30


def lit_share(picture, rect, origin):
    """The share of the pixels of `rect` (screen coordinates, inside the picture taken at
    `origin`) that are a selected title's."""
    x, y, w, h = rect
    ox, oy = origin
    pixels = [picture.pixel(px - ox, py - oy) for py in range(y + 2, y + h - 2)
              for px in range(x + 2, x + w - 2)]
    return sum(map(hot, pixels)) / max(1, len(pixels))


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


class MenuBarTest(unittest.TestCase):
    maxDiff = None

    def start(self, **options):
        """A session with openbox and AT-SPI (run_program starts a program in it)."""
        session = AtspiSession(window_manager="openbox", **options)
        self.addCleanup(session.close)
        self.session = session
        return session

    def run_program(self, program_name):
        """The program in the session, its window active, once AT-SPI shows all nine titles."""
        session = self.session
        program = session.start(program_name)
        [window] = session.wait_window("^Form32$", program=program)
        session.focus(window)
        self.program, self.window = program, window
        self.tree(lambda t: [c["name"] for c in t["children"]] == TITLES)
        return program, window

    def tree(self, accept):
        tree = wait_tree(self.session, self.program, accept, timeout=STEP_TIMEOUT, extents=True)
        self.assertTrue(accept(tree), tree if "children" not in tree else
                        [(c["name"], c["states"], c["extents"]) for c in tree["children"]])
        return tree

    def titles(self, tree):
        return {c["name"]: c for c in tree["children"]}

    def window_rect(self):
        return self.session.window_rect(self.window)

    def lit_titles(self, tree):
        """The titles drawn selected on the screen now."""
        x, y, w, h = self.window_rect()
        picture = self.session.grab((x, y, w, h))
        return [name for name, title in self.titles(tree).items()
                if lit_share(picture, title["extents"], (x, y)) > 0.4]

    def save(self, name, rect):
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        x, y, w, h = rect
        self.session.screenshot(os.path.join(ARTIFACTS_DIR, name), (x - 1, y - 1, w + 2, h + 2))

    def test_where_the_keyboard_and_the_mouse_are(self):
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                self.start()
                self.run_program(program_name)
                session = self.session
                tree = self.tree(lambda t: True)
                x, y, w, _ = self.window_rect()
                bar = (x, y, w, tree["extents"][3] + 40)

                def focused_titles(t):
                    return [c["name"] for c in t["children"] if "focused" in c["states"]]

                def centre_of(name):
                    tx, ty, tw, th = self.titles(tree)[name]["extents"]
                    return (tx + tw // 2, ty + th // 2)

                steps = [  # what is done, the titles focused (None: not asked), drawn, picture
                    ("F10", lambda: session.key("F10"), ["Project"], ["Project"], "f10"),
                    ("Right", lambda: session.key("Right"), ["Cases"], ["Cases"], "right"),
                    ("Escape", lambda: session.key("Escape"), [], [], None),
                    ("the mouse over Codes", lambda: session.move(*centre_of("Codes")), None,
                     ["Codes"], "mouse"),
                    ("the mouse away", lambda: session.move(x + w // 2, y + 200), None, [], None),
                ]
                self.assertEqual(self.lit_titles(tree), [])
                for what, do, focused, drawn, picture in steps:
                    do()
                    if focused is not None:
                        # The bar itself is never reported focused, only a title of it.
                        tree = self.tree(lambda t: focused_titles(t) == focused
                                         and "focused" not in t["states"])
                    poll(lambda: self.lit_titles(tree) == drawn, STEP_TIMEOUT,
                         f"{drawn} drawn selected after {what} (drawn: {self.lit_titles(tree)})")
                    if picture:
                        self.save(f"menu_bar_{picture}_{program_name}.png", bar)
                session.close()

    def test_what_is_at_a_point_away_from_the_screens_origin(self):
        # AT-SPI asks for the accessible at a point of the screen: with the window moved away
        # from the origin, the centre of each title's extents gives that title, from the bar and
        # from the window, and the centre of each row of an open menu gives that row.
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                self.start()
                self.run_program(program_name)
                session = self.session
                session.move_window(self.window, 200, 150)
                x, y, _, _ = self.window_rect()
                self.assertGreaterEqual((x, y), (150, 100), "the window did not move")
                tree = self.tree(lambda t: t["extents"][:2] == [x, y])
                points, names = [], []
                for title in tree["children"]:
                    tx, ty, tw, th = title["extents"]
                    centre = (tx + tw // 2, ty + th // 2)
                    points += [([], *centre), (None, *centre)]
                    names += [title["name"]] * 2
                found = session.accessible_at(self.program, points)
                self.assertEqual([f and f["name"] for f in found], names,
                                 list(zip(points, found)))

                session.key("F10", "Down")
                tree = self.tree(lambda t: "expanded" in t["children"][0]["states"]
                                 and t["children"][0]["children"][0]["extents"][2] > 0)
                [menu] = tree["children"][0]["children"]
                rows = [r for r in menu["children"] if r["role"] != "separator"]
                self.assertGreater(len(rows), 10)
                mx, my, _, _ = menu["extents"]
                self.assertGreaterEqual((mx, my), (150, 100))
                found = session.accessible_at(
                    self.program, [([0, 0], r["extents"][0] + r["extents"][2] // 2,
                                    r["extents"][1] + r["extents"][3] // 2) for r in rows])
                self.assertEqual([f and f["name"] for f in found], [r["name"] for r in rows],
                                 list(zip([r["extents"] for r in rows], found)))
                session.key("Escape", "Escape")
                session.close()

    def test_a_title_is_focused_only_while_the_keyboard_is_on_it(self):
        # What AT-SPI reports focused, titles and rows, after each step: a title only while the
        # keyboard is on it with no menu open; not under the mouse, not while its menu is open
        # (there a row of it has the keyboard, or, opened by a click, nothing), not once left.
        # Each step is first seen done by what the focus rule does not decide, the title drawn
        # selected and the menu open, each different from the step before.
        def codes(tree):
            x, y, w, h = self.titles(tree)["Codes"]["extents"]
            return (x + w // 2, y + h // 2)

        steps = [  # what is done, the title drawn selected and the one open then, focused
            ("F10", lambda t: self.session.key("F10"), "Project", None, ["Project"]),
            ("Right", lambda t: self.session.key("Right"), "Cases", None, ["Cases"]),
            ("Down", lambda t: self.session.key("Down"), "Cases", "Cases", ["a row of Cases"]),
            ("Escape in the menu", lambda t: self.session.key("Escape"), "Cases", None,
             ["Cases"]),
            ("Escape on the title", lambda t: self.session.key("Escape"), None, None, []),
            ("the mouse over Codes", lambda t: self.session.move(*codes(t)), "Codes", None, []),
            ("a click on Codes", lambda t: self.session.click(*codes(t)), "Codes", "Codes", []),
            ("Escape in the clicked menu", lambda t: self.session.key("Escape"), "Codes", None,
             ["Codes"]),
            ("Escape under the mouse", lambda t: self.session.key("Escape"), None, None, []),
        ]

        def focused(tree):
            found = []
            for title in tree["children"]:
                if "focused" in title["states"]:
                    found.append(title["name"])
                for menu in title["children"]:
                    rows = [r["name"] for r in menu["children"] if "focused" in r["states"]]
                    if rows:
                        found.append(f"a row of {title['name']}" if len(rows) == 1 else
                                     f"rows {rows} of {title['name']}")
            return found

        def open_titles(tree):
            return [c["name"] for c in tree["children"] if "expanded" in c["states"]]

        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                self.start()
                self.run_program(program_name)
                tree = self.tree(lambda t: True)
                self.assertEqual((focused(tree), self.lit_titles(tree)), ([], []))
                for what, do, drawn, shown, want in steps:
                    do(tree)
                    drawn, shown = [drawn] if drawn else [], [shown] if shown else []
                    tree = self.tree(lambda t: open_titles(t) == shown)
                    poll(lambda: self.lit_titles(tree) == drawn, STEP_TIMEOUT,
                         f"{drawn} drawn selected after {what} (drawn: {self.lit_titles(tree)})")
                    tree = wait_tree(self.session, self.program, lambda t: focused(t) == want,
                                     timeout=STEP_TIMEOUT, extents=True)
                    self.assertEqual(focused(tree), want, f"focused after {what}")
                self.session.close()

    def test_every_title_in_a_narrow_window(self):
        for program_name in PROGRAMS:
            self.start()
            self.run_program(program_name)
            session = self.session
            for width in (450, 300):
                with self.subTest(program=program_name, width=width):
                    _, _, _, height = self.window_rect()
                    session.xdotool("windowsize", "--sync", str(self.window), str(width),
                                    str(height))

                    def all_inside(t):
                        area = self.window_rect()
                        return area[2] == width and all(
                            inside(c["extents"], area) for c in t["children"])
                    tree = self.tree(all_inside)
                    titles = self.titles(tree)
                    self.assertEqual(list(titles), TITLES)
                    for name, title in titles.items():
                        self.assertIn("showing", title["states"], name)
                    rows = sorted({t["extents"][1] for t in titles.values()})
                    self.assertGreaterEqual(len(rows), 2, rows)
                    # In order, row by row.
                    places = [(t["extents"][1], t["extents"][0]) for t in titles.values()]
                    self.assertEqual(places, sorted(places))
                    # Each title's caption is drawn where AT-SPI says it is.
                    x, y, w, h = self.window_rect()
                    picture = session.grab((x, y, w, h))
                    for name, title in titles.items():
                        tx, ty, tw, th = title["extents"]
                        colours = {picture.pixel(px - x, py - y)
                                   for py in range(ty, ty + th) for px in range(tx, tx + tw)}
                        self.assertGreater(len(colours), 2, f"{name} at {title['extents']}")
                    self.save(f"menu_bar_{width}_{program_name}.png",
                              (x, y, w, tree["extents"][3] + 30))

                    # A click on Help, on the last row, opens Help under it.
                    hx, hy, hw, hh = titles["Help"]["extents"]
                    session.click(hx + hw // 2, hy + hh // 2)
                    poll(lambda: len(session.open_menus(self.program, self.window)) == 1,
                         STEP_TIMEOUT, "a menu to open")
                    [menu] = session.open_menus(self.program, self.window)
                    mx, my, _, _ = session.window_rect(menu)
                    self.assertEqual((mx, my), (hx, hy + hh))
                    tree = self.tree(lambda t: "expanded" in self.titles(t)["Help"]["states"])
                    session.key("Escape", "Escape")
                    poll(lambda: not session.open_menus(self.program, self.window),
                         STEP_TIMEOUT, "the menu to close")
            session.close()

    def test_the_desktops_menu_font(self):
        session = self.start()
        config = os.path.join(session.home, ".config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kdeglobals"), "w") as f:
            f.write("[General]\nmenuFont=DejaVu Sans Mono,14,-1,5,50,0,0,0,0,0\n")
        session.env.update(XDG_CURRENT_DESKTOP="KDE", KDE_SESSION_VERSION="5")
        self.run_program("iconbench")
        tree = self.tree(lambda t: True)
        rows = sorted({c["extents"][1] for c in tree["children"]})
        self.assertEqual(len(rows), 2, rows)
        x, y, w, h = self.window_rect()
        for title in tree["children"]:
            self.assertTrue(inside(title["extents"], (x, y, w, h)), title)
        bar_height = tree["extents"][3]
        self.assertEqual((w, h - bar_height), (781, 313))
        self.save("menu_bar_kde_font.png", (x, y, w, bar_height + 30))

    def test_a_menu_taller_than_the_screen(self):
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                session = self.start(resources="Xft.dpi: 144", screen="800x480")
                self.run_program(program_name)
                session.key("F10", *["Right"] * 5, "Down")

                def document(t):
                    return self.titles(t)["Document"]

                def rows_of(t):
                    [menu] = document(t)["children"]
                    return {r["name"]: r for r in menu["children"]}
                tree = self.tree(lambda t: "focused" in rows_of(t)["Cut"]["states"])
                [menu] = session.open_menus(self.program, self.window)
                menu_rect = session.window_rect(menu)
                self.assertTrue(inside(menu_rect, (0, 0, 800, 480)), menu_rect)
                # One column: every row starts at the same x.
                lefts = {r["extents"][0] for r in rows_of(tree).values() if r["role"] != "separator"}
                self.assertEqual(len(lefts), 1, lefts)
                # Under its title.
                dx, dy, dw, dh = document(tree)["extents"]
                self.assertEqual(menu_rect[:2], (dx, dy + dh))

                session.key("Up")
                tree = self.tree(lambda t: "focused" in rows_of(t)["Word cloud..."]["states"])
                row = rows_of(tree)["Word cloud..."]["extents"]
                self.assertTrue(inside(row, menu_rect), (row, menu_rect))
                poll(lambda: lit_share(session.grab(row), row, row[:2]) > 0.4, STEP_TIMEOUT,
                     "Word cloud... drawn highlighted")
                self.save(f"menu_bar_long_menu_{program_name}.png", (0, 0, 800, 480))
                session.close()

    def test_menus_of_a_window_low_and_right_on_the_screen(self):
        # Near the screen's bottom a tall menu opens above its title and a short one under it;
        # at its right edge a menu is moved in. None covers its title.
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                session = self.start()
                self.run_program(program_name)
                session.move_window(self.window, 600, 760)
                poll(lambda: self.window_rect()[:2] != (0, 0) and self.window_rect()[1] >= 700,
                     STEP_TIMEOUT, "the window to move")
                tree = self.tree(lambda t: self.titles(t)["Help"]["extents"][1] >= 700)
                titles = self.titles(tree)
                for name, keys, where in (("Project", ["F10", "Down"], "above"),
                                          ("Help", ["F10", "Left", "Down"], "under")):
                    session.key(*keys)
                    poll(lambda: len(session.open_menus(self.program, self.window)) == 1,
                         STEP_TIMEOUT, f"{name}'s menu to open")
                    [menu] = session.open_menus(self.program, self.window)
                    mx, my, mw, mh = session.window_rect(menu)
                    tx, ty, tw, th = titles[name]["extents"]
                    self.assertTrue(inside((mx, my, mw, mh), (0, 0, 1280, 1024)),
                                    (name, (mx, my, mw, mh)))
                    if where == "above":
                        self.assertEqual(my + mh, ty, (name, (mx, my, mw, mh), (tx, ty, tw, th)))
                    else:
                        self.assertEqual(my, ty + th, (name, (mx, my, mw, mh), (tx, ty, tw, th)))
                    # The left edge is the title's, or moved in from the screen's right edge.
                    self.assertEqual(mx, min(tx, 1280 - mw), (name, mx, tx, mw))
                    self.save(f"menu_bar_low_{name}_{program_name}.png", (0, 0, 1280, 1024))
                    session.key("Escape", "Escape")
                    poll(lambda: not session.open_menus(self.program, self.window),
                         STEP_TIMEOUT, "the menu to close")
                session.close()

    def test_a_menu_cut_under_its_title_scrolls(self):
        # Document fits on a 600 px high screen, but neither under nor above its title with the
        # title in the middle: cut under it, where there is a little more room, it scrolls, and
        # Up from its first row shows "Word cloud..." in view.
        for program_name in PROGRAMS:
            with self.subTest(program=program_name):
                session = self.start(screen="1024x600")
                self.run_program(program_name)
                tree = self.tree(lambda t: True)
                _, ty, _, th = self.titles(tree)["Document"]["extents"]
                x, y, _, _ = self.window_rect()
                session.move_window(self.window, x, y + (600 - th) // 2 - 1 - ty)
                tree = self.tree(lambda t: self.titles(t)["Document"]["extents"][1]
                                 == (600 - th) // 2 - 1)
                session.key("F10", *["Right"] * 5, "Down")

                def rows_of(t):
                    [menu] = self.titles(t)["Document"]["children"]
                    return {r["name"]: r for r in menu["children"]}
                tree = self.tree(lambda t: "focused" in rows_of(t)["Cut"]["states"])
                [menu] = session.open_menus(self.program, self.window)
                menu_rect = session.window_rect(menu)
                dx, dy, dw, dh = self.titles(tree)["Document"]["extents"]
                self.assertEqual(menu_rect[:2], (dx, dy + dh))
                self.assertEqual(menu_rect[1] + menu_rect[3], 600, menu_rect)
                rows = rows_of(tree).values()
                lowest = max(r["extents"][1] + r["extents"][3] for r in rows)
                self.assertGreater(lowest, 600, "Document is not cut: the case needs a smaller "
                                   "screen")

                session.key("Up")
                tree = self.tree(lambda t: "focused" in rows_of(t)["Word cloud..."]["states"])
                row = rows_of(tree)["Word cloud..."]["extents"]
                self.assertTrue(inside(row, menu_rect), (row, menu_rect))
                poll(lambda: lit_share(session.grab(row), row, row[:2]) > 0.4, STEP_TIMEOUT,
                     "Word cloud... drawn highlighted")
                self.save(f"menu_bar_cut_menu_{program_name}.png", (0, 0, 1024, 600))
                session.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
