"""The end-to-end tests' one interface to a display server: a Session starts the bench programs
on it, finds their windows, types keys and moves the pointer, takes screenshots, asks a window to
close, and on close stops what it started.

Each display server the tests use has a session of its own: XSession (Xvfb, xharness.py),
SwaySession (a headless sway, sway_session.py) and MutterSession (a headless mutter,
mutter_session.py); atspi_session.with_atspi adds a private session bus and an AT-SPI bus to any
of them. A session that cannot do a thing says so: the method raises NotSupported, naming the
session and the reason, and a case that needs it (see bench_case.needs) is skipped before its
session starts.

Every wait here is bounded: a test that goes wrong fails with the output seen so far instead of
hanging. Processes are stopped by their PID (stop_process), never by name. A sanitizer report
that a program wrote on stderr fails the test when its session closes, whatever the exit code.
"""

import os
import re
import signal
import subprocess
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


def stop_process(process, grace=5.0):
    """Ends one process that the tests started (a subprocess.Popen, or None), by its PID:
    SIGTERM, SIGKILL after `grace` seconds, and reaps it."""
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


def stop_group(process):
    """Ends a process that the tests started in a process group of its own (start_new_session),
    and whatever it started in that group."""
    stop_process(process)
    if process is None:
        return
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def run_bounded(argv, env, check=True, input=None, timeout=COMMAND_TIMEOUT):
    """Runs a command to its end, its output captured; fails after `timeout` seconds, and on a
    non-zero exit when `check`."""
    try:
        result = subprocess.run(argv, env=env, input=input, capture_output=True,
                                timeout=timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{' '.join(argv)} did not finish in {timeout:.0f} s") from None
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                             + result.stderr.decode(errors="replace"))
    return result


def program_environment(**settings):
    """The test's environment without what ties a program to the test's own desktop (its
    display, buses, toolkit and session settings), with `settings` added."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_", "GDK_", "SESSION_"))
           and key not in ("DISPLAY", "XAUTHORITY", "DESKTOP_SESSION", "LANGUAGE")}
    env.update({"GSETTINGS_BACKEND": "memory", "LC_ALL": "C.UTF-8"}, **settings)
    return env


class NotSupported(Exception):
    """What a session cannot do on its display server: raised by the method asked."""

    def __init__(self, session, ability):
        reason = session.CANNOT.get(ability, "")
        super().__init__(f"{session.NAME} cannot {ability}" + (f": {reason}" if reason else ""))
        self.ability = ability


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


def union(rows):
    x0 = min(r.x for r in rows)
    y0 = min(r.y for r in rows)
    x1 = max(r.x + r.w for r in rows)
    y1 = max(r.y + r.h for r in rows)
    return (x0, y0, x1 - x0, y1 - y0)


_ROW = re.compile(r"^row (\S+) (-?\d+) (-?\d+) (\d+) (\d+) checked=([01]) enabled=([01]) text=(.*)$")


class Program:
    """A bench program running in a session, its output read line by line."""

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
        stop_process(self.process, grace=STOP_GRACE)
        for reader in self._readers:
            reader.join(timeout=2.0)
        for stream in (self.process.stdout, self.process.stderr):
            if stream:
                stream.close()


class Picture:
    """Pixels of a screenshot: width, height and rows of (r, g, b) tuples."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x]

    @classmethod
    def from_ppm(cls, data):
        """A binary PPM (P6, 8 bits)."""
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        position += 1  # the single white space after the maximum value
        if fields[0] != b"P6" or fields[3] != b"255":
            raise AssertionError(f"not an 8-bit P6 image: {fields}")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[position:position + width * height * 3]
        rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
                 for x in range(width)] for y in range(height)]
        return cls(width, height, rows)


class Session:
    """One display server and the bench programs started on it.

    Windows are numbers, as the display server numbers them (X window ids, sway's container ids).
    Positions and sizes are in logical pixels, those the pointer moves in; a screenshot has the
    output's device pixels (scale times as many). Keys are named as xdotool names them (X keysym
    names, ctrl/alt/shift for the left modifier keys, or X keycodes).

    What a session cannot do it lists in CANNOT, ability -> reason, and the methods of that
    ability raise NotSupported.
    """

    NAME = "a session"
    # The Qt platform, and the variable that names the display to a program.
    PLATFORM = None
    DISPLAY_VARIABLE = None
    # Whether the display server gives a new or uncovered window the keyboard focus itself.
    gives_focus = True
    CANNOT = {}
    # Abilities a case may need, by the methods that provide them.
    ABILITIES = {
        "list windows": ("find_windows", "window_rect", "app_id", "window_pid", "focused_window",
                         "focus", "move_window"),
        "type keys": ("key", "press_keys", "set_layout"),
        "move the pointer": ("move", "click"),
        "list open menus": ("open_menus",),
        "run a window manager": (),
        "stop the display server": ("stop_server", "resume_server"),
    }

    @classmethod
    def supports(cls, ability):
        if ability not in Session.ABILITIES:
            raise KeyError(f"no ability {ability!r}")
        return ability not in cls.CANNOT

    def __init_subclass__(cls, **kwargs):
        # A session provides all the methods of an ability or none of them, and lists in
        # CANNOT exactly those it does not provide: what it says it can do is what it does.
        super().__init_subclass__(**kwargs)
        for ability, methods in Session.ABILITIES.items():
            own = [name for name in methods if getattr(cls, name) is not getattr(Session, name)]
            if ability in cls.CANNOT and own:
                raise TypeError(f"{cls.__name__} says it cannot {ability} but has {own}")
            if ability not in cls.CANNOT and len(own) != len(methods):
                missing = sorted(set(methods) - set(own))
                raise TypeError(f"{cls.__name__} can {ability} but lacks {missing}")

    # Programs.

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

    def close(self):
        """Stops the programs, then the display server and whatever the session started for
        it; fails with the sanitizer reports of the programs, if any."""
        reports = self.stop_programs()
        self.stop_services()
        if reports:
            raise AssertionError("sanitizer report from " + "\n\n".join(reports))

    def stop_services(self):
        """Stops the display server and the session's other processes, by their PIDs."""
        raise NotImplementedError

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def run(self, argv, check=True, input=None, timeout=COMMAND_TIMEOUT):
        """Runs a client of this display server with the programs' environment."""
        return run_bounded(argv, self.env, check=check, input=input, timeout=timeout)

    def output(self, argv, **kwargs):
        return self.run(argv, **kwargs).stdout.decode("utf-8", "replace")

    # Windows: the shown toplevel windows, found by their title.

    def find_windows(self, title):
        """The shown toplevel windows whose title the regular expression `title` finds."""
        raise NotSupported(self, "list windows")

    def wait_window(self, title, program=None, timeout=START_TIMEOUT):
        """Waits until a shown toplevel window's title matches `title` (a regular expression,
        searched); returns all that match. Fails at once when `program` ends meanwhile."""
        def found():
            if program is not None and not program.running():
                raise AssertionError(f"no window {title!r}: the program ended\n"
                                     + program.describe())
            return self.find_windows(title)
        return poll(found, timeout, f"a window titled {title!r}")

    def window_rect(self, window):
        """(x, y, width, height) of a window as the display server places it."""
        raise NotSupported(self, "list windows")

    def app_id(self, window):
        """The name the desktop knows the window's application by: the WM_CLASS class on X11,
        the app id on Wayland."""
        raise NotSupported(self, "list windows")

    def window_pid(self, window):
        raise NotSupported(self, "list windows")

    def focused_window(self):
        """The window that has the keyboard focus, or None."""
        raise NotSupported(self, "list windows")

    def focus(self, window):
        """Gives a window the keyboard focus and waits until it has it."""
        raise NotSupported(self, "list windows")

    def move_window(self, window, x, y):
        raise NotSupported(self, "list windows")

    def request_close(self, window):
        """The display server's close request to `window`, as a close button sends it. A
        session that cannot name a window takes None and sends it to the focused window."""
        raise NotImplementedError

    def open_menus(self, program, main_window):
        """The program's shown menus (each a window of its own), leaving out dialog boxes."""
        raise NotSupported(self, "list open menus")

    # Keyboard and pointer.

    def key(self, *combos):
        """Presses and releases each combination in turn: "ctrl+s", "Escape", "F1"."""
        raise NotSupported(self, "type keys")

    def press_keys(self, *commands):
        """xdotool's keyboard commands: key COMBO..., keydown KEY, keyup KEY, sleep SECONDS."""
        raise NotSupported(self, "type keys")

    def set_layout(self, layout):
        """Switches the keyboard layout (us, de, ru, gr). Programs take up the new keymap
        through events of their own: a test that needs it waits for a key that tells."""
        raise NotSupported(self, "type keys")

    def move(self, x, y):
        raise NotSupported(self, "move the pointer")

    def click(self, x, y):
        raise NotSupported(self, "move the pointer")

    # Pixels.

    def screenshot(self, path, rect=None):
        """A PNG of the whole output, or of a rectangle (x, y, w, h) of it; returns `path`."""
        raise NotImplementedError

    def grab(self, rect=None):
        """The output's pixels now, or those of a rectangle of it, as a Picture."""
        raise NotImplementedError

    def wait_drawn(self, rect, timeout=STEP_TIMEOUT):
        """Waits until `rect` is painted (not one colour) and stays the same between two
        grabs, so that a window or menu just shown is drawn completely; returns the Picture."""
        previous = [None]

        def settled():
            picture = self.grab(rect)
            uniform = len({p for row in picture.rows for p in row}) <= 1
            same = previous[0] is not None and picture.rows == previous[0].rows
            previous[0] = picture
            return picture if same and not uniform else None
        return poll(settled, timeout, f"the area {rect} to be drawn", interval=0.1)

    # The display server itself.

    def kill_server(self):
        """Ends the display server at once, as a crash would."""
        raise NotImplementedError

    def stop_server(self):
        """Stops the display server (SIGSTOP): nothing a program asks of it is answered."""
        raise NotSupported(self, "stop the display server")

    def resume_server(self):
        raise NotSupported(self, "stop the display server")
