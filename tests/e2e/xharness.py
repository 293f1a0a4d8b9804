"""The X11 session of the end-to-end tests (see session.py): an Xvfb of its own.

Each XSession starts its own Xvfb (a free display picked with -displayfd), gives its programs a
private XDG_RUNTIME_DIR and HOME, optionally runs a window manager (openbox), and on close stops
only the processes that it started, by PID. Windows are X window ids, found with xdotool; keys and
the pointer go through XTEST with xdotool; screenshots come from ImageMagick's import.
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

from session import (START_TIMEOUT, STEP_TIMEOUT, Picture, Session, poll, program_environment,
                     stop_process)


# Xlib through ctypes, for what no command-line tool does: a WM_DELETE_WINDOW request (and a
# window manager's close asked for without starting a process).
class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.restype = ctypes.c_int
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    return lib


class XSession(Session):
    """One Xvfb with a private runtime directory and a screen of `screen` pixels; optionally a
    window manager (openbox) and X resources (Xft.dpi)."""

    NAME = "Xvfb"
    PLATFORM = "xcb"
    DISPLAY_VARIABLE = "DISPLAY"
    CANNOT = {}

    @property
    def gives_focus(self):
        # Without a window manager nobody gives a window the focus: the test does.
        return self.wm is not None

    def __init__(self, window_manager=None, resources=None, screen="1280x1024"):
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="bench-e2e-")
        self.runtime = os.path.join(self.tmp, "runtime")
        self.home = os.path.join(self.tmp, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        self.xvfb = None
        self.wm = None
        self.programs = []
        try:
            self.display = self._start_xvfb()
            self.env = program_environment(
                DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime,
                XDG_CONFIG_HOME=os.path.join(self.home, ".config"), HOME=self.home,
                QT_QPA_PLATFORM="xcb",
                # No session bus unless a session starts one: without an address libdbus would
                # launch a bus daemon of its own that outlives the test.
                DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.runtime, "no-bus"))
            if resources:
                self.merge_resources(resources)
            if window_manager:
                self._start_window_manager(window_manager)
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen + "x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = -1
            text = b""
            deadline = time.monotonic() + START_TIMEOUT
            while not text.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self.xvfb.poll() is not None:
                    raise AssertionError("Xvfb did not report its display")
                ready, _, _ = select.select([read_end], [], [], remaining)
                if ready:
                    chunk = os.read(read_end, 64)
                    if not chunk:
                        raise AssertionError("Xvfb closed -displayfd without a display")
                    text += chunk
            return ":" + text.decode().strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _start_window_manager(self, name):
        if name != "openbox":
            raise ValueError(name)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        poll(lambda: self.run(["wmctrl", "-m"], check=False).returncode == 0
             or self.wm.poll() is not None, START_TIMEOUT, "openbox to manage the screen")
        if self.wm.poll() is not None:
            raise AssertionError("openbox ended at start-up")

    def stop_services(self):
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.send_signal(signal.SIGCONT)  # a test may have left it stopped
        stop_process(self.wm)
        stop_process(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def kill_server(self):
        self.xvfb.kill()
        self.xvfb.wait(timeout=STEP_TIMEOUT)

    def stop_server(self):
        self.xvfb.send_signal(signal.SIGSTOP)

    def resume_server(self):
        self.xvfb.send_signal(signal.SIGCONT)

    def merge_resources(self, text):
        """Adds X resources (xrdb -merge) and checks that the server holds them."""
        self.run(["xrdb", "-merge"], input=text.encode())
        held = self.output(["xrdb", "-query"])
        for line in text.splitlines():
            name, _, value = line.partition(":")
            if f"{name.strip()}:\t{value.strip()}" not in held:
                raise AssertionError(f"xrdb does not hold {line!r}:\n{held}")

    # Windows.

    def find_windows(self, title):
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", title], check=False)
        return [int(w) for w in result.stdout.split()]

    def window_info(self, window):
        """xwininfo's view of a window: size, position and override-redirect state."""
        text = self.output(["xwininfo", "-id", str(window)])
        def field(label):
            m = re.search(rf"^\s*{re.escape(label)}:\s*(.*)$", text, re.M)
            if not m:
                raise AssertionError(f"xwininfo shows no {label!r}:\n{text}")
            return m[1].strip()
        return {"width": int(field("Width")), "height": int(field("Height")),
                "x": int(field("Absolute upper-left X")),
                "y": int(field("Absolute upper-left Y")),
                "override_redirect": field("Override Redirect State") == "yes",
                "map_state": field("Map State")}

    def window_rect(self, window):
        info = self.window_info(window)
        return (info["x"], info["y"], info["width"], info["height"])

    def geometry(self, window):
        """(width, height) as xdotool reports it."""
        text = self.output(["xdotool", "getwindowgeometry", str(window)])
        m = re.search(r"Geometry:\s*(\d+)x(\d+)", text)
        if not m:
            raise AssertionError(f"no geometry in {text!r}")
        return int(m[1]), int(m[2])

    def property(self, window, name):
        text = self.output(["xprop", "-id", str(window), name])
        m = re.search(r'=\s*"(.*)"\s*$', text, re.M)
        return m[1] if m else None

    def app_id(self, window):
        text = self.output(["xprop", "-id", str(window), "WM_CLASS"])
        m = re.search(r'=\s*"[^"]*",\s*"([^"]*)"\s*$', text, re.M)
        return m[1] if m else None

    def window_pid(self, window):
        text = self.output(["xprop", "-id", str(window), "_NET_WM_PID"])
        m = re.search(r"=\s*(\d+)\s*$", text, re.M)
        return int(m[1]) if m else None

    def focused_window(self):
        # With a window manager, the window it made active; without one, the window that holds
        # the X input focus.
        command = "getactivewindow" if self.wm else "getwindowfocus"
        result = self.run(["xdotool", command], check=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def focus(self, window):
        if self.wm:
            # A window is activated once openbox manages it: then it has a frame.
            poll(lambda: self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]
                                  ).stdout.count(b"=") == 1, STEP_TIMEOUT,
                 "openbox to frame the window")
            self.run(["xdotool", "windowactivate", "--sync", str(window)])
        else:
            self.run(["xdotool", "windowfocus", "--sync", str(window)])

    def move_window(self, window, x, y):
        if self.window_rect(window)[:2] != (x, y):
            self.run(["xdotool", "windowmove", "--sync", str(window), str(x), str(y)])

    def request_close(self, window):
        """Sends the window the WM_DELETE_WINDOW client message, as a window manager's close
        button does. (xdotool windowclose destroys the window instead.)"""
        self._client_message(window, window, b"WM_PROTOCOLS", [b"WM_DELETE_WINDOW", 0], 0)

    def request_window_manager_close(self, window):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW to the root window, as
        a pager or wmctrl does); the manager then sends the close request. Sent from here, not
        through wmctrl, so that a timing taken around it holds no process start."""
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
        self._client_message(None, window, b"_NET_CLOSE_WINDOW", [0, 2], substructure)

    def _client_message(self, destination, window, message_type, data, mask):
        """One 32-bit ClientMessage about `window`, to `destination` (None: the root window);
        items of `data` given as bytes are atom names."""
        xlib = _xlib()
        display = xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise AssertionError(f"cannot open display {self.display}")
        try:
            event = _XEvent()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = xlib.XInternAtom(display, message_type, 0)
            event.xclient.format = 32
            for index, item in enumerate(data):
                event.xclient.data[index] = (xlib.XInternAtom(display, item, 0)
                                             if isinstance(item, bytes) else item)
            if destination is None:
                destination = xlib.XDefaultRootWindow(display)
            if not xlib.XSendEvent(display, destination, 0, mask, ctypes.byref(event)):
                raise AssertionError("XSendEvent failed")
            xlib.XSync(display, 0)
        finally:
            xlib.XCloseDisplay(display)

    def menu_windows(self, program_class, main_window):
        """The shown top-level windows of a program other than its main window: with no window
        manager and no dialog open, these are its open menus (a submenu has a window of its
        own)."""
        result = self.run(["xdotool", "search", "--onlyvisible", "--class",
                           f"^{re.escape(program_class)}$"], check=False)
        return [int(w) for w in result.stdout.split() if int(w) != main_window]

    def popup_windows(self, program_class, main_window):
        """The program's shown override-redirect windows, its open menus, leaving out any dialog
        box it has open (a box is a managed window)."""
        popups = []
        for window in self.menu_windows(program_class, main_window):
            try:
                if self.window_info(window)["override_redirect"]:
                    popups.append(window)
            except AssertionError:
                pass  # gone between the search and the look at it
        return popups

    def open_menus(self, program, main_window):
        return self.popup_windows(program.name, main_window)

    # Mouse and keyboard.

    def pointer(self):
        """Where the pointer is, (x, y)."""
        text = self.output(["xdotool", "getmouselocation", "--shell"])
        return tuple(int(re.search(rf"^{axis}=(-?\d+)$", text, re.M)[1]) for axis in "XY")

    def _moved_to(self, x, y):
        # xdotool's --sync waits for the pointer to move, about 15 s when it is already there.
        if self.pointer() == (x, y):
            return []
        return ["mousemove", "--sync", str(x), str(y)]

    def move(self, x, y):
        argv = self._moved_to(x, y)
        if argv:
            self.run(["xdotool", *argv])

    def click(self, x, y):
        self.run(["xdotool", *self._moved_to(x, y), "click", "1"])

    def key(self, *keys):
        """Key presses through XTEST: they reach whoever holds the keyboard (an open menu)."""
        self.run(["xdotool", "key", *keys])

    def press_keys(self, *commands):
        self.run(["xdotool", *commands])

    def xdotool(self, *args):
        """xdotool with raw arguments."""
        self.run(["xdotool", *args])

    def keyboard_layout(self):
        text = self.output(["setxkbmap", "-query"])
        m = re.search(r"^layout:\s*(\S+)$", text, re.M)
        return m[1] if m else None

    def set_layout(self, layout):
        """Switches the server's keyboard layout (setxkbmap) and waits until the server reports
        it."""
        self.run(["setxkbmap", "-layout", layout])
        poll(lambda: self.keyboard_layout() == layout, STEP_TIMEOUT,
             f"the keyboard layout {layout!r}")

    # Pixels.

    def screenshot(self, path, rect=None):
        """The whole screen, menus included (they are windows of their own), or a rectangle."""
        if rect is None:
            self.run(["import", "-silent", "-window", "root", path])
        else:
            x, y, w, h = rect
            self.run(["import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                      "+repage", path])
        return path

    def grab(self, rect=None):
        crop = []
        if rect is not None:
            x, y, w, h = rect
            crop = ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        data = self.run(["import", "-silent", "-window", "root", *crop, "-depth", "8",
                         "ppm:-"]).stdout
        return Picture.from_ppm(data)

    def pixels(self, screenshot, rect):
        """Raw RGB bytes of a rectangle (x, y, w, h) of a screenshot file."""
        x, y, w, h = rect
        return self.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                         "-depth", "8", "rgb:-"]).stdout

    def crop(self, screenshot, rect, path):
        x, y, w, h = rect
        self.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path])
        return path

    def settled_screenshot(self, path, rect, timeout=STEP_TIMEOUT):
        """A screenshot of the whole screen taken once `rect` is painted (not one colour) and
        stays the same between two captures, so that a menu just shown is drawn completely."""
        previous = [None]
        def settled():
            self.screenshot(path)
            data = self.pixels(path, rect)
            uniform = len(set(data[i:i + 3] for i in range(0, len(data), 3))) <= 1
            same = data == previous[0]
            previous[0] = data
            return same and not uniform
        poll(settled, timeout, f"the area {rect} to be painted", interval=0.1)
        return path


class SilentSocket:
    """A Unix socket that accepts every connection and never answers, as a stopped or overloaded
    bus daemon looks to its clients. Connections are held open until close()."""

    def __init__(self, directory, name="silent-bus"):
        self.path = os.path.join(directory, name)
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(self.path)
        self._listener.listen(64)
        self._cond = threading.Condition()
        self.connections = []
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    @property
    def address(self):
        """Its D-Bus address."""
        return "unix:path=" + self.path

    def _accept(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            with self._cond:
                self.connections.append(connection)
                self._cond.notify_all()

    def wait_connection(self, count=1, timeout=STEP_TIMEOUT):
        """Waits until `count` clients have connected."""
        with self._cond:
            if not self._cond.wait_for(lambda: len(self.connections) >= count, timeout):
                raise AssertionError(f"no client connected to {self.path} in {timeout:.0f} s")

    def close(self):
        try:
            self._listener.shutdown(socket.SHUT_RDWR)  # wakes the accept
        except OSError:
            pass
        self._listener.close()
        self._thread.join(timeout=2.0)
        with self._cond:
            for connection in self.connections:
                connection.close()
