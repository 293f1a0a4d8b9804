"""The fixture of the end-to-end cases that run on every session, and the steps they share.

A case is written once, in a mixin of its test file (ShortcutKeyCases, EndingCases, ...), against
the session interface of session.py, and runs on each display server through a class that mixes
it with BenchCase and names the session: `class ShortcutKeysOnSway(ShortcutKeyCases, BenchCase):
SESSION = SwaySession`. A case that needs what a session cannot do says so with @needs, and is
skipped on that session, with the session's reason, before the session starts.
"""

import os
import re
import sys
import time
import unittest

from session import ARTIFACTS_DIR, STEP_TIMEOUT, NotSupported, poll

PROBE = "benchprobe"
TITLE = "benchprobe"  # the application title, the program file's name: the error box's caption
HELP_ERROR = "No context-sensitive help installed."
SHIFT, CTRL, ALT = 0x2000, 0x4000, 0x8000

# The key right of T: Z on the us layout, Y on the de one. Which letter the program reports for it
# tells which keymap the program is using. On layouts without Latin letters the key is known by
# its place: Z, as on us.
LAYOUT_KEY = "52"
LAYOUT_LETTER = {"us": ord("Z"), "de": ord("Y"), "ru": ord("Z"), "gr": ord("Z")}


def needs(*abilities):
    """Marks a case as needing these abilities of its session (see Session.ABILITIES)."""
    def mark(test):
        test.needs = abilities
        return test
    return mark


def app_id(session, program_name):
    """The name a desktop knows a program's windows by: the program's name as the X11 WM_CLASS,
    its desktop entry's name as the Wayland app id."""
    return program_name if session.PLATFORM == "xcb" else "org.menubench." + program_name


def highlighted(colour):
    """Whether a pixel has the highlight's colour (a saturated blue) rather than a menu's grey."""
    r, g, b = colour
    return b - r > 60


class BenchCase(unittest.TestCase):
    """A case on a session of SESSION with the probe build (or `program_name`) in it."""

    SESSION = None
    program_name = PROBE

    def setUp(self):
        for ability in getattr(getattr(self, self._testMethodName), "needs", ()):
            if not self.SESSION.supports(ability):
                self.skipTest(str(NotSupported(self.SESSION, ability)))

    @property
    def session_name(self):
        return self.SESSION.NAME

    def start_session(self, **options):
        """A session of SESSION with `options`, and the program in it with its window shown and
        holding the keyboard focus; returns (session, program). self.window is the main window,
        or None on a session that lists no windows. On Wayland the window is moved to the
        output's top left corner: Qt there does not know where its windows are and gives places
        from its window's corner, which then are the output's, as the pointer takes them."""
        self.session = self.SESSION(**options)
        self.addCleanup(self.session.close)
        self.program = self.session.start(self.program_name)
        self.ready = self.program.wait_ready()
        self.window = None
        if self.session.supports("list windows"):
            windows = self.session.wait_window("^Form32$", self.program)
            self.assertEqual(len(windows), 1, windows)
            self.window = windows[0]
            if self.session.PLATFORM == "wayland":
                self.session.move_window(self.window, 0, 0)
            self.session.focus(self.window)
        self.program.wait_line("active")  # the probe's word for the window taking the focus
        return self.session, self.program

    def end_session(self):
        """Closes the session at once (a case that runs several in turn)."""
        self.session.close()

    # Keyboard.

    def focus(self):
        self.session.focus(self.window)

    def wait_focus(self, window, what):
        """Waits until `window` has the keyboard focus: given by the display server where it
        gives a new or uncovered window the focus, by the test where it does not (X11 without a
        window manager)."""
        if self.session.gives_focus:
            poll(lambda: self.session.focused_window() == window, STEP_TIMEOUT, what)
        else:
            self.session.focus(window)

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
            self.session.press_keys("key", LAYOUT_KEY)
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
        """Sends keys (xdotool's keyboard commands) and waits for the report of the press whose
        shortcut code is `code`. Returns that report, the names chosen before it, and all the
        lines up to it."""
        start = self.program.line_count()
        self.session.press_keys(*keys)
        last, _ = self.program.wait_line(rf"key {code}(?: altgr)? consumed=[01]", start)
        lines = self.program.lines_since(start)[: last - start + 1]
        return lines[-1], [l.split(" ", 1)[1] for l in lines if l.startswith("chosen ")], lines

    def assert_ctrl_s_chooses_save(self):
        report, names, lines = self.press("key", "ctrl+s", code=CTRL | ord("S"))
        self.assertEqual((report, names), (f"key {CTRL | ord('S')} consumed=1",
                                           ["File1", "Save1"]), lines)

    # Menus, with the pointer.

    def open_menus(self):
        return self.session.open_menus(self.program, self.window)

    def hover(self, rows, name):
        """Rests the pointer on a row until the menu draws it highlighted: on Wayland a popup is
        mapped a little after the probe reports it, and motion before that goes to the window
        below."""
        x, y = rows[name].center
        right = rows[name].x + rows[name].w - 3  # right of any text, inside the highlight

        def lit():
            self.session.move(x - 1, y)
            self.session.move(x, y)
            return highlighted(self.session.grab((right, y, 1, 1)).pixel(0, 0))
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

    def choose(self, rows, name):
        """Rests the pointer on a row until it is drawn highlighted, then clicks it; returns the
        line count from before the click."""
        self.hover(rows, name)
        start = self.program.line_count()
        self.session.click(*rows[name].center)
        self.program.wait_line(rf"chosen {re.escape(name)}", start)
        return start

    def click_client_area(self):
        """A click on the client area's bottom right corner, away from every menu."""
        width, height = self.ready["client"]
        self.session.click(width - 20, self.ready["bar"] + height - 20)

    # States to end or to leave in.

    def open_menu(self):
        """Opens the Project menu from the keyboard: Alt puts the bar in menu mode (no title has
        an access key) and Down drops the menu with its first row highlighted."""
        start = self.program.line_count()
        self.session.key("alt")
        self.session.key("Down")
        self.program.wait_menu("File1", start)
        if self.session.supports("list open menus"):
            poll(self.open_menus, STEP_TIMEOUT, "the menu's window to map")

    def show_error_box(self):
        """F1 on the highlighted row: the menus close and the modal error box comes up with the
        keyboard focus."""
        self.open_menu()
        start = self.program.line_count()
        self.session.key("F1")
        self.program.wait_line(rf"error {re.escape(HELP_ERROR)}", start)
        boxes = self.session.wait_window(f"^{re.escape(TITLE)}$", self.program, STEP_TIMEOUT)
        if self.session.supports("list open menus"):
            poll(lambda: not self.open_menus(), STEP_TIMEOUT, "the menus to close")
        self.wait_focus(boxes[0], "the error box to have the focus")

    def print_times(self, times):
        """The measured times as a table, a way a row, a state a column."""
        if not times:
            return
        states = list(dict.fromkeys(state for _, state, _ in times))
        ways = list(dict.fromkeys(way for way, _, _ in times))
        seconds = {(way, state): value for way, state, value in times}
        width = max(len(way) for way in ways)
        lines = [f"{self.session_name}: seconds from the request to the exit",
                 f"{'':<{width}}  " + "  ".join(f"{state:>12}" for state in states)]
        for way in ways:
            lines.append(f"{way:<{width}}  " + "  ".join(
                f"{seconds[way, state]:12.3f}" if (way, state) in seconds else f"{'-':>12}"
                for state in states))
        print("\n  " + "\n  ".join(lines), file=sys.stderr)

    # The error box.

    def boxes(self):
        """The shown windows captioned with the application title: the error box."""
        return self.session.find_windows(f"^{re.escape(TITLE)}$")

    def save_artifact(self, name, rect=None):
        """A screenshot in the artifacts folder, named after its session but on X11."""
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        if self.session.NAME != "Xvfb":
            name = f"{self.session.NAME}_{name}"
        return self.session.screenshot(os.path.join(ARTIFACTS_DIR, name), rect)
