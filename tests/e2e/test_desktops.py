"""The bench on set-ups that real desktops have, on a real X server.

- A global menu: KDE Plasma, Unity and the appmenu plugins of XFCE, MATE and Budgie put a
  registrar (com.canonical.AppMenu.Registrar) on the session bus. The menu bar must stay in the
  window, drawn exactly as without one, and no window may be registered with the registrar.
- One accessible application: under Qt's GTK theme (GNOME, XFCE) the GTK that the theme loads
  must not put an AT-SPI application of its own beside Qt's, and the GTK theme's dark and
  high-contrast looks must still reach the window.
- A bus that accepts connections and never answers (a stopped or overloaded daemon): the session
  bus, or the accessibility bus named by AT_SPI_BUS_ADDRESS or by the display's root window. The
  window must show, its menu must work by keyboard and mouse, standard error must name the bus
  once, and SIGTERM, SIGHUP and SIGINT must end the program with 0, also while it is still
  waiting for the bus at start.

Times are printed; a test fails on them only when they show a hang: Qt's own wait for a bus is
25 s, the bounds here are well below it and well above a slow start.
"""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import SYSTEM_PYTHON, AtspiSession  # noqa: E402
from test_all_menus import BAR_TITLES, find_record, read_definition  # noqa: E402
from test_accessibility import shown_name  # noqa: E402
from session import ARTIFACTS_DIR, EXIT_TIMEOUT, STEP_TIMEOUT, poll  # noqa: E402
from xharness import SilentSocket, XSession  # noqa: E402

REGISTRAR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "appmenu_registrar.py")
DESIGN_CLIENT = (781, 313)
# Longer than any start seen here, also with a bus's answer time spent; far shorter than the
# 25 s that Qt waits for a bus.
WINDOW_BOUND = 10.0
# The program promises to give a bus 0.5 s and to end 0.5 s after a signal: a window later than
# the same start with a bus that answers, or an ending later than the signal, by several times
# that fails.
PROMISE_BOUND = 3.0
SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)


def window_rect(session, window):
    info = session.window_info(window)
    return (info["x"], info["y"], info["width"], info["height"])


class GlobalMenuTest(unittest.TestCase):
    def setUp(self):
        self.session = AtspiSession()
        self.addCleanup(self.session.close)
        definition = read_definition()
        self.titles = [shown_name(find_record(definition, name).caption) for name in BAR_TITLES]

    def start_registrar(self):
        registrar = subprocess.Popen([SYSTEM_PYTHON, REGISTRAR], env=self.session.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (registrar.kill(), registrar.wait(), registrar.stdout.close(),
                                 registrar.stderr.close()))
        line = poll(lambda: registrar.poll() is not None or registrar.stdout.readline(),
                    STEP_TIMEOUT, "the registrar to own its name")
        if line is True or line.strip() != "ready":
            raise AssertionError(f"the registrar did not start: {line!r}\n"
                                 + registrar.stderr.read())
        return registrar

    def window_picture(self, name, label):
        """Starts the program, returns (program, window, its rectangle, the window's pixels once
        drawn); the picture is kept in the artifacts folder."""
        program = self.session.start(name)
        window = self.session.wait_window("^Form32$", program=program)[0]
        rect = window_rect(self.session, window)
        self.assertEqual(rect[2], DESIGN_CLIENT[0])
        self.assertGreater(rect[3], DESIGN_CLIENT[1], "the window has no menu bar")
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        shot = os.path.join(self.session.tmp, f"{name}-{label}.png")
        self.session.settled_screenshot(shot, rect)
        self.session.crop(shot, rect, os.path.join(ARTIFACTS_DIR, f"global-menu-{name}-{label}.png"))
        return program, window, rect, self.session.pixels(shot, rect)

    def close(self, program, window):
        self.session.request_close(window)
        self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_menu_bar_stays_in_the_window_and_nothing_is_registered(self):
        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name):
                # The window as the program draws it on a desktop without a global menu.
                program, window, rect, alone = self.window_picture(name, "without-registrar")
                self.close(program, window)

                registrar = self.start_registrar()
                program, window, shown_rect, pixels = self.window_picture(name, "with-registrar")
                self.assertEqual(shown_rect[2:], rect[2:])
                self.assertTrue(pixels == alone,
                                "the window looks otherwise than without a global menu")
                tree = self.session.menu_tree(program)
                self.assertEqual([title["name"] for title in tree["children"]], self.titles)
                self.close(program, window)

                registrar.kill()
                registrar.wait()
                registered = [line for line in registrar.stdout.read().splitlines()
                              if line.startswith("RegisterWindow")]
                self.assertEqual(registered, [], "a window was registered with the registrar")


# The desktops whose names make Qt take a platform theme of their own: GTK's for GNOME and XFCE,
# KDE's for KDE; None: no desktop.
DESKTOPS = {"GNOME": {}, "XFCE": {}, "KDE": {"KDE_SESSION_VERSION": "5"}, None: {}}


def on_desktop(session, desktop):
    if desktop is not None:
        session.env.update(XDG_CURRENT_DESKTOP=desktop, **DESKTOPS[desktop])


class OneApplicationTest(unittest.TestCase):
    def test_one_application_with_the_window_on_every_desktop(self):
        # A tool that takes the first application of the program's name (as dogtail does) must
        # find the window there: one application per process, the frame under it.
        for desktop in DESKTOPS:
            for name in ("iconbench", "plainbench"):
                with self.subTest(desktop=desktop, program=name):
                    session = AtspiSession()
                    self.addCleanup(session.close)
                    # GTK's bridge starts unless this says 1: the test must leave it free to.
                    self.assertNotEqual(session.env.get("NO_AT_BRIDGE"), "1")
                    on_desktop(session, desktop)
                    program = session.start(name)
                    session.wait_window("^Form32$", program=program)
                    # Qt's application has its frame once the window is shown and its bridge
                    # up; GTK's, started with the application object, is listed before it.
                    session.menu_tree(program)
                    ours = [a for a in session.applications() if a["pid"] == program.pid]
                    self.assertEqual([a["name"] for a in ours], [name], ours)
                    self.assertIn({"name": "Form32", "role": "frame"}, ours[0]["children"], ours)
                    session.close()

    def test_the_gtk_theme_reaches_the_window(self):
        # With GTK's bridge kept out the programs still read GTK's theme and setting. Qt gives
        # both themes Fusion's light ground, #efefef.
        cases = [  # desktop, program, the theme by variable or by GTK's settings file, ground
            ("GNOME", "iconbench", {"GTK_THEME": "HighContrastInverse"}, None, (0, 0, 0)),
            ("XFCE", "plainbench", {}, "gtk-theme-name=HighContrast", (255, 255, 255)),
        ]
        for desktop, name, variables, settings, ground in cases:
            with self.subTest(desktop=desktop, program=name):
                session = AtspiSession()
                self.addCleanup(session.close)
                on_desktop(session, desktop)
                session.env.update(variables)
                if settings:
                    folder = os.path.join(session.env["XDG_CONFIG_HOME"], "gtk-3.0")
                    os.makedirs(folder, exist_ok=True)
                    with open(os.path.join(folder, "settings.ini"), "w") as f:
                        f.write(f"[Settings]\n{settings}\n")
                program = session.start(name)
                window = session.wait_window("^Form32$", program=program)[0]
                x, y, w, h = window_rect(session, window)
                # The client area below the bar is the window's ground alone.
                area = (x, y + h - DESIGN_CLIENT[1] // 2, w, DESIGN_CLIENT[1] // 2)
                def drawn():
                    return session.grab(area).pixel(w // 2, 10)
                poll(lambda: drawn() == ground, STEP_TIMEOUT,
                     f"the window's ground {ground} (drawn: {drawn()})")
                self.assertEqual(len(session.applications()), 1)
                session.close()


def silent_session_bus(session, silent):
    session.env["DBUS_SESSION_BUS_ADDRESS"] = silent.address


def silent_accessibility_bus_by_variable(session, silent):
    session.env["AT_SPI_BUS_ADDRESS"] = silent.address
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


def silent_accessibility_bus_by_display(session, silent):
    # As at-spi-bus-launcher announces its bus to the programs of an X desktop.
    session.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS",
                 silent.address])


def silent_accessibility_bus_by_display_under_gtk_theme(session, silent):
    # The GTK that Qt's GTK theme loads would ask the bus too, before the program reads the
    # display's property, were its bridge not kept out.
    on_desktop(session, "GNOME")
    silent_accessibility_bus_by_display(session, silent)


# (case, the session, how it is given the silent bus, the words that name it on standard error).
# Qt looks for the bus that the display names only once it has a session bus.
SILENT_BUSES = [
    ("session bus", XSession, silent_session_bus, "session bus"),
    ("accessibility bus by AT_SPI_BUS_ADDRESS", XSession, silent_accessibility_bus_by_variable,
     "accessibility bus"),
    ("accessibility bus by the display", AtspiSession, silent_accessibility_bus_by_display,
     "accessibility bus"),
    ("accessibility bus by the display, on GNOME", AtspiSession,
     silent_accessibility_bus_by_display_under_gtk_theme, "accessibility bus"),
]


class SilentBusTest(unittest.TestCase):
    def session_with(self, kind, give_bus):
        session = kind()
        self.addCleanup(session.close)
        silent = SilentSocket(session.runtime)
        self.addCleanup(silent.close)
        give_bus(session, silent)
        return session, silent

    def start_time(self):
        """Seconds from the start to the probe's window, with no bus that keeps it waiting."""
        session = XSession()
        try:
            since = time.monotonic()
            session.start("benchprobe").wait_ready(timeout=WINDOW_BOUND)
            return time.monotonic() - since
        finally:
            session.close()

    def test_window_shows_and_menu_works_without_the_bus(self):
        usual = self.start_time()
        print(f"\n  no silent bus: window after {usual:.3f} s", file=sys.stderr, end="")
        for case, kind, give_bus, words in SILENT_BUSES:
            with self.subTest(bus=case):
                session, silent = self.session_with(kind, give_bus)
                since = time.monotonic()
                program = session.start("benchprobe")
                ready = program.wait_ready(timeout=WINDOW_BOUND)
                seconds = time.monotonic() - since
                print(f"\n  silent {case}: window after {seconds:.3f} s", file=sys.stderr, end="")
                self.assertLess(seconds - usual, PROMISE_BOUND, program.describe())
                silent.wait_connection()

                # The keyboard: Alt puts the bar in menu mode and Down drops the Project menu.
                session.focus(ready["window"])
                start = program.line_count()
                session.key("alt")
                session.key("Down")
                program.wait_menu("File1", start)
                session.key("Escape", "Escape")
                # The mouse: Project > Language > Français.
                x, y, w, h = ready["titles"]["File1"]
                start = program.line_count()
                session.click(x + w // 2, y + h // 2)
                start, project = program.wait_menu("File1", start)
                session.move(*project["LanguageMnu"].center)
                start, languages = program.wait_menu("LanguageMnu", start)
                session.click(*languages["French1"].center)
                program.wait_line(r"chosen French1", start)

                said = [line for line in program.stderr_lines if "did not answer" in line]
                self.assertEqual(len(said), 1, program.describe())
                self.assertRegex(said[0], rf"^benchprobe: the {words} \({re.escape(silent.address)}\)"
                                          r" did not answer within 0\.5 s: going on without")

                since = time.monotonic()
                program.send_signal(signal.SIGTERM)
                code = program.wait_exit(EXIT_TIMEOUT)
                seconds = time.monotonic() - since
                print(f", SIGTERM: exit {code} after {seconds:.3f} s", file=sys.stderr, end="")
                self.assertEqual(code, 0, program.describe())
                self.assertLess(seconds, PROMISE_BOUND, program.describe())

    def test_signals_end_the_program_while_it_waits_for_the_bus(self):
        for signum in SIGNALS:
            with self.subTest(signal=signum.name):
                session, silent = self.session_with(XSession, silent_session_bus)
                program = session.start("benchprobe")
                silent.wait_connection()  # the program is waiting for the bus's answer
                since = time.monotonic()
                program.send_signal(signum)
                code = program.wait_exit(EXIT_TIMEOUT)
                seconds = time.monotonic() - since
                print(f"\n  {signum.name} while waiting for the session bus: exit {code} after "
                      f"{seconds:.3f} s", file=sys.stderr, end="")
                self.assertEqual(code, 0, program.describe())
                self.assertLess(seconds, PROMISE_BOUND, program.describe())
                self.assertEqual(session.find_windows("^Form32$"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
