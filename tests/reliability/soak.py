"""Soak of the real iconbench on a real X server: open/close cycles of every menu of the bar and
presses of the definition's ten shortcut keys, with the program's resident memory (VmRSS) sampled
after the first 100 cycles, every 1000 cycles and at the end.

Keys and clicks go through XTEST with python3-xlib, paced on the program's answers: a cycle
waits for each menu's popup window to map and to unmap again, and every shortcut press is
every ten presses (one of each key) are followed by a menu opened and closed, which the program
shows only once it has read the keys before it. The check is
that VmRSS stays within 1 MiB of its sample after the first 100 cycles (and 100 presses).

Short form (ctest): 300 cycles and 300 presses. BENCH_SOAK_FULL=1: 10,000 of each.
BENCH_SOAK_CYCLES / BENCH_SOAK_PRESSES set other counts.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xharness import STEP_TIMEOUT, XSession  # noqa: E402

from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

FULL = os.environ.get("BENCH_SOAK_FULL") == "1"
CYCLES = int(os.environ.get("BENCH_SOAK_CYCLES", 10000 if FULL else 300))
PRESSES = int(os.environ.get("BENCH_SOAK_PRESSES", 10000 if FULL else 300))
WARMUP = 100
BOUND_KIB = 1024
MENUS = 9  # the shown titles of the bar

# The ten shortcut keys of menu/form32.dfm: (modifier keysyms, key keysym).
SHORTCUTS = [
    (["Control_L"], "s"), ([], "F3"), (["Control_L"], "l"), (["Control_L"], "n"),
    (["Control_L"], "Insert"), (["Control_L"], "f"), (["Control_L"], "r"),
    ([], "F8"), ([], "F5"), ([], "F4"),
]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for {pid}")


class Driver:
    def __init__(self, session, window, program):
        self.program = program
        self.d = display.Display(session.display)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.popups = []  # shown override-redirect windows, in the order they opened
        self.opened = self.closed = 0
        self.d.sync()

    def keycode(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise AssertionError(f"no keycode for {name}")
        return code

    def key(self, name, modifiers=()):
        for m in modifiers:
            xtest.fake_input(self.d, X.KeyPress, self.keycode(m))
        xtest.fake_input(self.d, X.KeyPress, self.keycode(name))
        xtest.fake_input(self.d, X.KeyRelease, self.keycode(name))
        for m in reversed(modifiers):
            xtest.fake_input(self.d, X.KeyRelease, self.keycode(m))
        self.d.sync()

    def click(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def wait_event(self, accept, what):
        """Reads root substructure events, keeping the shown popups up to date, until
        `accept` returns something other than None."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.MapNotify and e.override:
                    self.popups.append(e.window.id)
                    self.opened += 1
                elif e.type == X.UnmapNotify and e.window.id in self.popups:
                    self.popups.remove(e.window.id)
                    self.closed += 1
                found = accept(e)
                if found is not None:
                    return found
            found = accept(None)
            if found is not None:
                return found
            if time.monotonic() >= deadline:
                raise AssertionError(f"timed out waiting for {what}")
            if not self.program.running():
                raise AssertionError("the program ended\n" + self.program.describe())
            time.sleep(0.0002)

    def wait_open(self, opened):
        """Waits for a popup to open after `opened` had; returns its window."""
        return self.d.create_resource_object("window", self.wait_event(
            lambda e: self.popups[-1] if self.opened > opened and self.popups else None,
            "a menu to open"))

    def wait_all_closed(self):
        self.wait_event(lambda e: True if not self.popups else None, "the menus to close")

    def open_and_close(self, x, y):
        """Opens a menu by a click on its title and closes it with Escape, waiting for both."""
        opened = self.opened
        self.click(x, y)
        self.wait_open(opened)
        self.key("Escape")
        self.wait_all_closed()


def main():
    with XSession() as session:
        program = session.start("iconbench")
        [window] = session.wait_window("^Form32$", program=program)
        session.focus(window)
        driver = Driver(session, window, program)
        info = session.window_info(window)
        bar_y = info["y"] + 8
        pid = program.pid

        # Where the titles are: clicks along the bar; each popup opens at its title's left edge.
        # A click between titles opens nothing, so each is followed by a click on the first
        # title: once the first menu shows, the program has seen the click before it.
        def left_of(window_id):
            return driver.d.create_resource_object("window", window_id).get_geometry().x

        first = info["x"] + 6
        opened = driver.opened
        driver.click(first, bar_y)
        first_left = left_of(driver.wait_open(opened).id)
        driver.key("Escape")
        driver.wait_all_closed()
        lefts = [first_left]
        for x in range(info["x"] + 3, info["x"] + info["width"], 12):
            driver.click(x, bar_y)
            driver.click(first, bar_y)

            def first_shown(e):
                if e is not None and e.type == X.MapNotify and e.override:
                    left = left_of(e.window.id)
                    if left == first_left:
                        return True
                    if left not in lefts:
                        lefts.append(left)
                return None
            driver.wait_event(first_shown, "the first menu")
            driver.key("Escape")
            driver.wait_all_closed()
        if len(lefts) != MENUS:
            raise AssertionError(f"{len(lefts)} menus found on the bar, {MENUS} expected")
        if sorted(set(lefts)) != lefts:
            raise AssertionError(f"the titles do not follow each other: {lefts}")

        samples = []
        started = time.monotonic()
        base = None
        for cycle in range(1, CYCLES + 1):
            for left in lefts:
                opened = driver.opened
                driver.click(left + 6, bar_y)
                driver.wait_open(opened)
                driver.key("Escape")
                driver.wait_all_closed()
            if cycle == WARMUP:
                base = rss_kib(pid)
            if cycle == WARMUP or cycle % 1000 == 0 or cycle == CYCLES:
                samples.append(("cycle", cycle, rss_kib(pid)))
                print(f"cycle {cycle}: VmRSS {samples[-1][2]} KiB", flush=True)
        cycle_time = time.monotonic() - started
        # Leave the bar's keyboard mode: the window takes the keys again.
        driver.key("Escape")

        started = time.monotonic()
        for press in range(1, PRESSES + 1):
            modifiers, key = SHORTCUTS[press % len(SHORTCUTS)]
            driver.key(key, modifiers)
            if press % len(SHORTCUTS) == 0:
                driver.open_and_close(lefts[0] + 6, bar_y)
            if press == WARMUP or press % 1000 == 0 or press == PRESSES:
                samples.append(("press", press, rss_kib(pid)))
                print(f"press {press}: VmRSS {samples[-1][2]} KiB", flush=True)
        press_time = time.monotonic() - started
        if not program.running():
            raise AssertionError("the program ended\n" + program.describe())

        print(f"soak: {CYCLES} cycles of {MENUS} menus ({driver.opened} opened, "
              f"{driver.closed} closed) in "
              f"{cycle_time:.1f} s, {PRESSES} shortcut presses in {press_time:.1f} s")
        if base is None:
            base = samples[0][2]
        worst = max(samples, key=lambda s: abs(s[2] - base))
        print(f"VmRSS after {WARMUP} cycles {base} KiB, farthest {worst[2]} KiB "
              f"({worst[0]} {worst[1]}, {worst[2] - base:+d} KiB)")
        if abs(worst[2] - base) > BOUND_KIB:
            raise AssertionError(f"VmRSS moved {worst[2] - base:+d} KiB from {base} KiB "
                                 f"(bound {BOUND_KIB} KiB) at {worst[0]} {worst[1]}")


if __name__ == "__main__":
    main()
