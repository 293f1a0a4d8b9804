"""The session of the end-to-end tests on GNOME's compositor, mutter, run headless (see
session.py).

mutter serves Wayland clients on a virtual monitor and is driven through its own D-Bus interfaces,
on a session bus of its own that only the harness talks to (the programs get the session bus
their test gives them):
- close requests: mutter's keyboard shortcut for closing a window, Alt+F4, typed through a
  RemoteDesktop session; mutter takes the keys itself and sends the focused window
  xdg_toplevel.close (the program never sees them);
- screenshots: a ScreenCast stream of the monitor, read once by GStreamer's PipeWire source, with
  a PipeWire daemon and its session manager (WirePlumber) run for the session.

What mutter does not offer a client of its own: a list of windows with their places and app ids
(that is GNOME Shell's), and keys that reach a window as typed (its RemoteDesktop keyboard drops
the first keys and does not drive Qt's menu bar). MutterSession.CANNOT says so, and the cases
that need these run on sway and X11 only. Every process started here is stopped by its PID on
close, and every wait is bounded.
"""

import os
import shutil
import signal
import subprocess
import tempfile

import dbus
import dbus.bus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from session import (COMMAND_TIMEOUT, START_TIMEOUT, STEP_TIMEOUT, NotSupported, Picture,
                     Session, poll, program_environment, run_bounded, stop_process)

MONITOR = (1280, 800)
SOCKET_NAME = "bench-wayland"
MUTTER = "org.gnome.Mutter"
XK_ALT_L, XK_F4 = 0xFFE9, 0xFFC1


class MutterSession(Session):
    """One headless mutter with a virtual monitor of MONITOR logical pixels at scale 1."""

    NAME = "mutter"
    PLATFORM = "wayland"
    DISPLAY_VARIABLE = "WAYLAND_DISPLAY"
    CANNOT = {
        "list windows": "the list of windows is GNOME Shell's, not mutter's",
        "type keys": "its RemoteDesktop keyboard drops the first keys and does not drive Qt's "
                     "menu bar as typed",
        "move the pointer": "a program gives places from its window's corner, and where the "
                            "window is only the list of windows would tell",
        "list open menus": "the list of windows is GNOME Shell's, not mutter's",
        "run a window manager": "mutter manages the windows itself (its close request is "
                                "request_close)",
    }

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="bench-mutter-")
        self.compositor_dir = os.path.join(self.tmp, "compositor")
        self.runtime = os.path.join(self.tmp, "runtime")
        self.home = os.path.join(self.tmp, "home")
        for path in (self.compositor_dir, self.runtime, self.home):
            os.mkdir(path, 0o700)
        self.services = []  # (name, process), stopped newest first
        self.mutter = None
        self.programs = []
        self.env = None
        self._bus = None
        self._keyboard = None
        try:
            self._start_compositor()
            self.env = program_environment(
                WAYLAND_DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime,
                XDG_CONFIG_HOME=os.path.join(self.home, ".config"), XDG_SESSION_TYPE="wayland",
                XDG_CURRENT_DESKTOP="GNOME", HOME=self.home, QT_QPA_PLATFORM="wayland",
                DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.runtime, "no-bus"))
        except BaseException:
            self.close()
            raise

    def _spawn(self, name, argv, env, stdout=None):
        """Starts a service of the session; its output goes to NAME.log (stdout too, unless
        given)."""
        log = open(os.path.join(self.tmp, f"{name}.log"), "wb")
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=stdout if stdout is not None else log, stderr=log)
        log.close()
        self.services.append((name, process))
        return process

    def _start_compositor(self):
        env = {"PATH": "/usr/sbin:/usr/bin:/bin", "HOME": self.compositor_dir,
               "XDG_RUNTIME_DIR": self.compositor_dir,
               "XDG_CONFIG_HOME": os.path.join(self.compositor_dir, ".config"),
               "GSETTINGS_BACKEND": "memory", "LC_ALL": "C.UTF-8"}
        # --nofork keeps the daemon our child, so that close() stops it by its PID.
        bus = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                   "--address=unix:path=" + os.path.join(self.compositor_dir,
                                                                         "bus")],
                          env, stdout=subprocess.PIPE)
        address = poll(lambda: bus.poll() is not None or bus.stdout.readline(), START_TIMEOUT,
                       "mutter's session bus")
        if bus.poll() is not None:
            raise AssertionError("dbus-daemon ended at start-up")
        bus.stdout.close()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address = address.decode().strip()
        self._spawn("pipewire", ["pipewire"], env)
        poll(lambda: os.path.exists(os.path.join(self.compositor_dir, "pipewire-0")),
             START_TIMEOUT, "PipeWire's socket")
        self._spawn("wireplumber", ["wireplumber"], env)
        self.mutter = self._spawn("mutter", [
            "mutter", "--headless", "--wayland", "--no-x11",
            "--virtual-monitor", f"{MONITOR[0]}x{MONITOR[1]}", "--wayland-display", SOCKET_NAME],
            env)
        self.display = os.path.join(self.compositor_dir, SOCKET_NAME)
        # A main loop of GLib's delivers the screen cast's signal (screenshot).
        self._bus = dbus.bus.BusConnection(self.bus_address, mainloop=DBusGMainLoop())

        def ready():
            if self.mutter.poll() is not None:
                raise AssertionError("mutter ended at start-up:\n" + self.compositor_log())
            return (os.path.exists(self.display)
                    and self._bus.name_has_owner(MUTTER + ".RemoteDesktop")
                    and self._bus.name_has_owner(MUTTER + ".ScreenCast"))
        poll(ready, START_TIMEOUT, "mutter's Wayland socket and D-Bus interfaces")

    def compositor_log(self):
        with open(os.path.join(self.tmp, "mutter.log"), "rb") as log:
            return log.read().decode("utf-8", "replace")[-4000:]

    def kill_server(self):
        self.mutter.send_signal(signal.SIGKILL)
        self.mutter.wait(timeout=STEP_TIMEOUT)

    def stop_server(self):
        self.mutter.send_signal(signal.SIGSTOP)

    def resume_server(self):
        self.mutter.send_signal(signal.SIGCONT)

    def stop_services(self):
        if self.mutter is not None and self.mutter.poll() is None:
            self.mutter.send_signal(signal.SIGCONT)  # a test may have left it stopped
        if self._keyboard is not None:
            try:
                self._keyboard.Stop()
            except dbus.DBusException:
                pass
            self._keyboard = None
        if self._bus is not None:
            self._bus.close()
            self._bus = None
        for _, process in reversed(self.services):
            stop_process(process)
        self.services = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    # Close requests.

    def _remote_keyboard(self):
        if self._keyboard is None:
            desktop = dbus.Interface(self._bus.get_object(MUTTER + ".RemoteDesktop",
                                                          "/org/gnome/Mutter/RemoteDesktop"),
                                     MUTTER + ".RemoteDesktop")
            path = desktop.CreateSession()
            self._keyboard = dbus.Interface(
                self._bus.get_object(MUTTER + ".RemoteDesktop", path),
                MUTTER + ".RemoteDesktop.Session")
            self._keyboard.Start()
        return self._keyboard

    def request_close(self, window):
        """mutter's close request (xdg_toplevel.close) to the window that has the keyboard
        focus: Alt+F4, which mutter takes as its own shortcut. mutter lists no windows, so
        `window` is None."""
        if window is not None:
            raise NotSupported(self, "list windows")
        keyboard = self._remote_keyboard()
        for keysym, pressed in ((XK_ALT_L, True), (XK_F4, True), (XK_F4, False),
                                (XK_ALT_L, False)):
            keyboard.NotifyKeyboardKeysym(dbus.UInt32(keysym), pressed)

    # Screenshots.

    def screenshot(self, path, rect=None):
        """A PNG of the whole monitor as mutter composes it, or of a rectangle of it."""
        if rect is not None:
            whole = self.screenshot(os.path.join(self.tmp, "monitor.png"))
            x, y, w, h = rect
            run_bounded(["convert", whole, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path],
                        self.env)
            return path
        cast = dbus.Interface(self._bus.get_object(MUTTER + ".ScreenCast",
                                                   "/org/gnome/Mutter/ScreenCast"),
                              MUTTER + ".ScreenCast")
        session_path = cast.CreateSession(dbus.Dictionary({}, signature="sv"))
        session = dbus.Interface(self._bus.get_object(MUTTER + ".ScreenCast", session_path),
                                 MUTTER + ".ScreenCast.Session")
        stream_path = session.RecordMonitor(
            "", dbus.Dictionary({"cursor-mode": dbus.UInt32(0)}, signature="sv"))
        stream = self._bus.get_object(MUTTER + ".ScreenCast", stream_path)
        loop = GLib.MainLoop()
        nodes = []

        def added(node):
            nodes.append(int(node))
            loop.quit()
        match = stream.connect_to_signal("PipeWireStreamAdded", added,
                                         dbus_interface=MUTTER + ".ScreenCast.Stream")
        timer = GLib.timeout_add(int(STEP_TIMEOUT * 1000), loop.quit)
        try:
            session.Start()
            loop.run()
            if not nodes:
                raise AssertionError("mutter's screen cast gave no stream")
            env = dict(os.environ, XDG_RUNTIME_DIR=self.compositor_dir,
                       DBUS_SESSION_BUS_ADDRESS=self.bus_address)
            try:
                result = subprocess.run(
                    ["gst-launch-1.0", "-q", "pipewiresrc", f"path={nodes[0]}", "num-buffers=1",
                     "!", "videoconvert", "!", "pngenc", "!", "filesink", f"location={path}"],
                    env=env, capture_output=True, timeout=COMMAND_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise AssertionError("no frame from mutter's screen cast") from None
            if result.returncode != 0 or not os.path.getsize(path):
                raise AssertionError("gst-launch-1.0 failed: "
                                     + result.stderr.decode("utf-8", "replace"))
        finally:
            GLib.source_remove(timer)
            match.remove()
            session.Stop()
        return path

    def grab(self, rect=None):
        shot = self.screenshot(os.path.join(self.tmp, "grab.png"), rect)
        return Picture.from_ppm(run_bounded(["convert", shot, "-depth", "8", "ppm:-"],
                                            self.env).stdout)
