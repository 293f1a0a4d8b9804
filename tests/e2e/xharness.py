"""A small harness for end-to-end tests of the bench programs on a real X server.

Each XSession starts its own Xvfb (a free display picked with -displayfd), gives its programs a
private XDG_RUNTIME_DIR and HOME, optionally runs a window manager, and on close stops only the
processes that it started, by PID. Every wait is bounded: a test that goes wrong fails with the
output seen so far instead of hanging. A sanitizer report that a program wrote on stderr fails the
test when its session closes, whatever the program's exit code.
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import socket
import subprocess
import tempfile
import threading
import time

BUILD_DIR = os.environ.get("BENCH_BUILD_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", "build"))
ARTIFACTS_DIR = os.environ.get("BENCH_ARTIFACTS_DIR") or os.path.join(BUILD_DIR, "artifacts")

# Generous bounds: CI machines can be slow, and nothing waits longer than it has to.
START_TIMEOUT = 20.0
STEP_TIMEOUT = 10.0
EXIT_TIMEOUT = 10.0
COMMAND_TIMEOUT = 20.0
# A sanitized program checks for leaks after SIGTERM before it ends.
STOP_GRACE = 10.0

# The first line of an AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report.
_SANITIZER_REPORT = re.compile(r"==\d+==ERROR: (Address|Leak)Sanitizer|: runtime error: ")


def program_path(name):
    path = os.path.join(BUILD_DIR, name)
    if not os.access(path, os.X_OK):
        raise AssertionError(f"{path} is not built (BENCH_BUILD_DIR={BUILD_DIR})")
    return path


def poll(probe, timeout, what, interval=0.05):
    """Calls probe() until it returns something truthy; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def _stop(process, grace=5.0):
    """Ends one process that this harness started, by its PID, and reaps it."""
    if process is None or process.poll() is not None:
        return
    try:
        process.terminate()
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=grace)
    except ProcessLookupError:
        pass


class Row:
    """One row of a shown menu as the probe reports it (global coordinates)."""

    def __init__(self, name, x, y, w, h, checked, enabled, text):
        self.name, self.text = name, text
        self.x, self.y, self.w, self.h = x, y, w, h
        self.checked, self.enabled = checked, enabled

    @property
    def center(self):
        return (self.x + self.w // 2, self.y + self.h // 2)

    @property
    def rect(self):
        return (self.x, self.y, self.w, self.h)

    def __repr__(self):
        return (f"Row({self.name} {self.rect} checked={int(self.checked)} "
                f"enabled={int(self.enabled)} text={self.text!r})")


_ROW = re.compile(r"^row (\S+) (-?\d+) (-?\d+) (\d+) (\d+) checked=([01]) enabled=([01]) text=(.*)$")


class Program:
    """A bench program running on the session's display, its output read line by line."""

    def __init__(self, session, name, wrapper=()):
        self.name = name
        self._cond = threading.Condition()
        self.stdout_lines = []
        self.stderr_lines = []
        self.process = subprocess.Popen(
            [*wrapper, program_path(name)], env=session.env, cwd=session.home,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.pid = self.process.pid
        self._readers = [
            threading.Thread(target=self._read, args=(self.process.stdout, self.stdout_lines),
                             daemon=True),
            threading.Thread(target=self._read, args=(self.process.stderr, self.stderr_lines),
                             daemon=True),
        ]
        for reader in self._readers:
            reader.start()

    def _read(self, stream, into):
        for raw in iter(stream.readline, b""):
            with self._cond:
                into.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self._cond.notify_all()
        with self._cond:
            self._cond.notify_all()

    def running(self):
        return self.process.poll() is None

    def describe(self):
        with self._cond:
            out = "\n".join(self.stdout_lines[-40:])
            err = "\n".join(self.stderr_lines[-20:])
        return (f"{self.name} (pid {self.pid}, exit {self.process.poll()})\n"
                f"--- stdout (last lines) ---\n{out}\n--- stderr ---\n{err}")

    @property
    def stderr_text(self):
        with self._cond:
            return "\n".join(self.stderr_lines)

    def sanitizer_report(self):
        """The sanitizer's report on stderr, from its first line, or None."""
        with self._cond:
            for index, line in enumerate(self.stderr_lines):
                if _SANITIZER_REPORT.search(line):
                    return "\n".join(self.stderr_lines[index:])
        return None

    def line_count(self):
        with self._cond:
            return len(self.stdout_lines)

    def wait_line(self, pattern, start=0, timeout=STEP_TIMEOUT):
        """Waits for a stdout line at index >= start matching `pattern` (a full match);
        returns (index, match). Fails on timeout or when the program ends without it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._cond:
            index = start
            while True:
                while index < len(self.stdout_lines):
                    match = regex.fullmatch(self.stdout_lines[index])
                    if match:
                        return index, match
                    index += 1
                remaining = deadline - time.monotonic()
                ended = self.process.poll() is not None and not self._readers[0].is_alive()
                if remaining <= 0 or ended:
                    break
                self._cond.wait(min(remaining, 0.2))
        reason = "the program ended" if ended else f"{timeout:.0f} s passed"
        raise AssertionError(f"no line matching {pattern!r} from line {start}: {reason}\n"
                             + self.describe())

    def lines_since(self, start):
        with self._cond:
            return list(self.stdout_lines[start:])

    def wait_ready(self, timeout=START_TIMEOUT):
        """The probe's first report: the window, its client size, menu bar, DPI and font, the
        titles of the menu bar, and what the platform draws around the window (its frame)."""
        index, match = self.wait_line(
            r"ready window=(\d+) client=(\d+)x(\d+) bar=(\d+) dpi=(\d+) font=(-?\d+)",
            timeout=timeout)
        ready = {"window": int(match[1]), "client": (int(match[2]), int(match[3])),
                 "bar": int(match[4]), "dpi": int(match[5]), "font": int(match[6]),
                 "titles": {}}
        # The titles follow the ready line at once, and the frame ends the report.
        end, frame = self.wait_line(r"frame (\d+) (\d+) (\d+) (\d+)", start=index)
        ready["frame"] = tuple(int(v) for v in frame.groups())
        for line in self.lines_since(index + 1)[: end - index - 1]:
            m = re.fullmatch(r"title (\S+) (-?\d+) (-?\d+) (\d+) (\d+)", line)
            if not m:
                raise AssertionError(f"unexpected line among the titles: {line!r}")
            ready["titles"][m[1]] = tuple(int(v) for v in m.groups()[1:])
        return ready

    def wait_menu(self, owner, start=0, timeout=STEP_TIMEOUT):
        """Waits for the listing of a shown menu; returns (index after its end, {name: Row})."""
        first, _ = self.wait_line(rf"shown {re.escape(owner)}", start=start, timeout=timeout)
        last, _ = self.wait_line(rf"end {re.escape(owner)}", start=first, timeout=timeout)
        rows = {}
        for line in self.lines_since(first + 1)[: last - first - 1]:
            m = _ROW.fullmatch(line)
            if not m:
                raise AssertionError(f"unexpected line in the listing of {owner}: {line!r}")
            rows[m[1]] = Row(m[1], int(m[2]), int(m[3]), int(m[4]), int(m[5]), m[6] == "1",
                             m[7] == "1", m[8])
        return last + 1, rows

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """The exit code; fails if the program is still running after `timeout` seconds."""
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name} still running {timeout:.0f} s later\n"
                                 + self.describe()) from None
        for reader in self._readers:
            reader.join(timeout=2.0)
        return code

    def send_signal(self, signum):
        self.process.send_signal(signum)

    def stop(self):
        _stop(self.process, grace=STOP_GRACE)
        for reader in self._readers:
            reader.join(timeout=2.0)
        for stream in (self.process.stdout, self.process.stderr):
            if stream:
                stream.close()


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


class ProgramSession:
    """What the display sessions share: the programs started in them, each stopped by its PID
    when the session closes, with whatever a sanitizer reported for it."""

    def start(self, name, wrapper=()):
        """Starts a program of the build; `wrapper` is a command line that runs it (valgrind)."""
        program = Program(self, name, wrapper)
        self.programs.append(program)
        return program

    def stop_programs(self):
        """Stops the session's programs, newest first; returns their sanitizer reports."""
        reports = []
        for program in reversed(self.programs):
            program.stop()
            report = program.sanitizer_report()
            if report:
                reports.append(f"{program.name} (pid {program.pid}, exit "
                               f"{program.process.poll()}):\n{report}")
        self.programs = []
        return reports

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class XSession(ProgramSession):
    """One Xvfb with a private runtime directory; optionally a window manager."""

    def __init__(self, window_manager=None, resources=None):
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
            self.env = self._environment()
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
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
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

    def _environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_", "GDK_", "SESSION_"))
               and key not in ("DISPLAY", "XAUTHORITY", "DESKTOP_SESSION", "LANGUAGE")}
        env.update({
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "HOME": self.home,
            "QT_QPA_PLATFORM": "xcb",
            "GSETTINGS_BACKEND": "memory",
            "LC_ALL": "C.UTF-8",
            # No session bus unless a session starts one: without an address libdbus would
            # launch a bus daemon of its own that outlives the test.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.runtime, "no-bus"),
        })
        return env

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

    def close(self):
        reports = self.stop_programs()
        _stop(self.wm)
        _stop(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)
        if reports:
            raise AssertionError("sanitizer report from " + "\n\n".join(reports))

    # Commands and programs.

    def run(self, argv, check=True, input=None, timeout=COMMAND_TIMEOUT):
        """Runs an X client on this display; bounded by `timeout`."""
        try:
            result = subprocess.run(argv, env=self.env, input=input, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{' '.join(argv)} did not finish in {timeout:.0f} s") from None
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                                 + result.stderr.decode(errors="replace"))
        return result

    def output(self, argv, **kwargs):
        return self.run(argv, **kwargs).stdout.decode("utf-8", "replace")

    def merge_resources(self, text):
        self.run(["xrdb", "-merge"], input=text.encode())

    # Windows.

    def find_windows(self, name):
        """Ids of the mapped windows whose name matches the regular expression `name`."""
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, name, timeout=START_TIMEOUT, program=None):
        def found():
            if program is not None and not program.running():
                raise AssertionError(f"no window {name!r}: the program ended\n"
                                     + program.describe())
            return self.find_windows(name)
        return poll(found, timeout, f"a window named {name!r}")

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

    def xdotool(self, *args):
        """xdotool with raw arguments: key, keydown and keyup with key names or X keycodes."""
        self.run(["xdotool", *args])

    def focus(self, window):
        """Gives a window the keyboard focus (no window manager needed)."""
        self.run(["xdotool", "windowfocus", "--sync", str(window)])

    def keyboard_layout(self):
        text = self.output(["setxkbmap", "-query"])
        m = re.search(r"^layout:\s*(\S+)$", text, re.M)
        return m[1] if m else None

    def set_layout(self, layout):
        """Switches the server's keyboard layout (setxkbmap) and waits until the server reports
        it. Clients learn of the new keymap through events of their own: a test that needs a
        client to use it waits for a key press that tells the layouts apart."""
        self.run(["setxkbmap", "-layout", layout])
        poll(lambda: self.keyboard_layout() == layout, STEP_TIMEOUT,
             f"the keyboard layout {layout!r}")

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

    # Pixels.

    def screenshot(self, path):
        """The whole screen, menus included (they are windows of their own)."""
        self.run(["import", "-silent", "-window", "root", path])
        return path

    def pixels(self, screenshot, rect):
        """Raw RGB bytes of a rectangle (x, y, w, h) of a screenshot."""
        x, y, w, h = rect
        return self.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                         "-depth", "8", "rgb:-"]).stdout

    def crop(self, screenshot, rect, path):
        x, y, w, h = rect
        self.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path])
        return path

    def settled_screenshot(self, path, rect, timeout=STEP_TIMEOUT):
        """A screenshot taken once `rect` is painted (not one colour) and stays the same
        between two captures, so that a menu just shown is drawn completely."""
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


def union(rows):
    x0 = min(r.x for r in rows)
    y0 = min(r.y for r in rows)
    x1 = max(r.x + r.w for r in rows)
    y1 = max(r.y + r.h for r in rows)
    return (x0, y0, x1 - x0, y1 - y0)


__all__ = ["XSession", "Program", "Row", "SilentSocket", "poll", "union", "ARTIFACTS_DIR", "BUILD_DIR",
           "START_TIMEOUT", "STEP_TIMEOUT", "EXIT_TIMEOUT"]
