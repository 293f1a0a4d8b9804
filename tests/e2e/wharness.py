"""End-to-end sessions on a headless Wayland compositor (sway), in the spirit of xharness.XSession.

sway refuses to run as root, and tests run as root in CI: the compositor runs as an unprivileged
user in a runtime directory of its own, and the programs, run as the test's user, reach its socket
through an absolute WAYLAND_DISPLAY (root passes the directory's permissions) with a runtime
directory of their own. The output is headless, rendered by pixman, at an integer scale; every
window floats, so that it keeps the size it asks for. A virtual keyboard and pointer exist from the
start, before any program binds the seat (see wayland_input). On close the session stops only what
it started, by PID.
"""

import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile

import xharness
from wayland_input import VirtualInput
from xharness import COMMAND_TIMEOUT, START_TIMEOUT, poll

COMPOSITOR_USER = os.environ.get("BENCH_WAYLAND_USER", "nobody")
# The layout in logical pixels: the output has scale times as many.
LAYOUT = (1280, 1024)

_SWAY_CONFIG = """\
xwayland disable
output HEADLESS-1 mode {width}x{height} position 0 0 scale {scale}
for_window [app_id=".*"] floating enable
default_border none
default_floating_border none
focus_follows_mouse no
"""


def _as_compositor_user():
    """A runuser prefix when running as root (sway will not run as root), else nothing."""
    return ["runuser", "-u", COMPOSITOR_USER, "--"] if os.geteuid() == 0 else []


class WaylandSession(xharness.ProgramSession):
    """One headless sway at output scale `scale`, a virtual keyboard (layout `layout`) and pointer."""

    def __init__(self, scale=1, layout="us"):
        self.scale = scale
        self.tmp = tempfile.mkdtemp(prefix="bench-wl-")
        os.chmod(self.tmp, 0o755)
        self.compositor_dir = os.path.join(self.tmp, "compositor")
        self.runtime = os.path.join(self.tmp, "runtime")
        self.home = os.path.join(self.tmp, "home")
        for path in (self.compositor_dir, self.runtime, self.home):
            os.mkdir(path, 0o700)
        self.sway = None
        self.sway_pid = None
        self.env = None
        self.input = None
        self.programs = []
        try:
            self._start_sway()
            self.env = self._environment()
            self.input = VirtualInput(self.socket, layout)
        except BaseException:
            self.close()
            raise

    def _start_sway(self):
        config = os.path.join(self.compositor_dir, "config")
        with open(config, "w") as out:
            out.write(_SWAY_CONFIG.format(width=LAYOUT[0] * self.scale,
                                          height=LAYOUT[1] * self.scale, scale=self.scale))
        self.swaysock = os.path.join(self.compositor_dir, "sway.sock")
        if os.geteuid() == 0:
            user = pwd.getpwnam(COMPOSITOR_USER)
            os.chown(self.compositor_dir, user.pw_uid, user.pw_gid)
            os.chown(config, user.pw_uid, user.pw_gid)
        env = {"PATH": "/usr/sbin:/usr/bin:/bin", "HOME": self.compositor_dir,
               "XDG_RUNTIME_DIR": self.compositor_dir, "SWAYSOCK": self.swaysock,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman", "LC_ALL": "C.UTF-8"}
        self._log = open(os.path.join(self.tmp, "sway.log"), "wb")
        self.sway = subprocess.Popen([*_as_compositor_user(), "sway", "-c", config], env=env,
                                     stdin=subprocess.DEVNULL, stdout=self._log,
                                     stderr=subprocess.STDOUT)

        def ready():
            if self.sway.poll() is not None:
                raise AssertionError("sway ended at start-up:\n" + self.compositor_log())
            sockets = [name for name in os.listdir(self.compositor_dir)
                       if name.startswith("wayland-") and not name.endswith(".lock")]
            if not sockets or not os.path.exists(self.swaysock):
                return None
            return os.path.join(self.compositor_dir, sockets[0])

        self.socket = poll(ready, START_TIMEOUT, "sway's sockets")
        self.sway_pid = _child_of(self.sway.pid) if _as_compositor_user() else self.sway.pid
        poll(lambda: self.swaymsg("-t", "get_outputs", check=False) is not None, START_TIMEOUT,
             "sway to answer")

    def kill_compositor(self):
        """Ends sway at once, as a crash would."""
        os.kill(self.sway_pid, signal.SIGKILL)
        self.sway.wait(timeout=xharness.STOP_GRACE)

    def compositor_log(self):
        with open(os.path.join(self.tmp, "sway.log"), "rb") as log:
            return log.read().decode("utf-8", "replace")[-4000:]

    def _environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_", "GDK_", "SESSION_"))
               and key not in ("DISPLAY", "XAUTHORITY", "DESKTOP_SESSION", "LANGUAGE")}
        env.update({
            "WAYLAND_DISPLAY": self.socket,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_SESSION_TYPE": "wayland",
            "HOME": self.home,
            "QT_QPA_PLATFORM": "wayland",
            "GSETTINGS_BACKEND": "memory",
            "LC_ALL": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.runtime, "no-bus"),
        })
        return env

    def close(self):
        reports = self.stop_programs()
        if self.input:
            self.input.close()
            self.input = None
        # sway first, by its own PID: runuser then ends as its child did. (Given SIGTERM, runuser
        # would hand it on but end before reaping sway.)
        if self.sway is not None and self.sway.poll() is None and self.sway_pid:
            try:
                os.kill(self.sway_pid, signal.SIGTERM)
                self.sway.wait(timeout=xharness.STOP_GRACE)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        xharness._stop(self.sway)
        if getattr(self, "_log", None):
            self._log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        if reports:
            raise AssertionError("sanitizer report from " + "\n\n".join(reports))

    # Commands and programs.

    def run(self, argv, check=True, timeout=COMMAND_TIMEOUT):
        """Runs a Wayland client (grim, swaymsg) on this session; bounded by `timeout`."""
        env = dict(self.env or {"PATH": os.environ["PATH"]}, SWAYSOCK=self.swaysock)
        try:
            result = subprocess.run(argv, env=env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{' '.join(argv)} did not finish in {timeout:.0f} s") from None
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                                 + result.stderr.decode(errors="replace"))
        return result

    def swaymsg(self, *args, check=True):
        """swaymsg's JSON answer; None when it fails and `check` is false."""
        result = self.run(["swaymsg", "-r", *args], check=check)
        return json.loads(result.stdout) if result.returncode == 0 else None

    # Windows.

    def windows(self):
        """The toplevel windows in sway's tree: dicts with app_id, pid, rect (logical), name."""
        found = []

        def walk(node):
            if node.get("app_id") is not None or node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.swaymsg("-t", "get_tree"))
        return found

    def wait_window(self, app_id, program=None, timeout=START_TIMEOUT):
        def found():
            if program is not None and not program.running():
                raise AssertionError(f"no window {app_id!r}: the program ended\n"
                                     + program.describe())
            return [w for w in self.windows() if w.get("app_id") == app_id]
        return poll(found, timeout, f"a window with app_id {app_id!r}")[0]

    def screenshot(self, rect=None):
        """The output, or a logical rectangle (x, y, w, h) of it, at device pixels:
        (width, height, rows of (r, g, b) tuples)."""
        argv = ["grim", "-t", "ppm"]
        if rect:
            x, y, w, h = rect
            argv += ["-g", f"{x},{y} {w}x{h}"]
        return _read_ppm(self.run([*argv, "-"]).stdout)

    def request_close(self, window):
        """The compositor's close request (xdg_toplevel.close) to `window`, a node of windows()."""
        self.swaymsg(f"[con_id={window['id']}]", "kill")

    def save_screenshot(self, path, rect=None):
        """A PNG of the output, or of a logical rectangle (x, y, w, h) of it, at device pixels."""
        argv = ["grim", "-t", "png"]
        if rect:
            x, y, w, h = rect
            argv += ["-g", f"{x},{y} {w}x{h}"]
        self.run([*argv, path])

    # Mouse and keyboard.

    def key(self, *combos):
        self.input.key(*combos)

    def xdotool(self, *args):
        """xdotool's keyboard commands (key, keydown, keyup), as the X11 tests give them."""
        self.input.xdotool(*args)

    def set_layout(self, layout):
        self.input.set_layout(layout)

    def move(self, x, y):
        self.input.move(x, y, LAYOUT)

    def click(self, x, y):
        self.input.click(x, y, LAYOUT)


def _child_of(pid):
    """The PID of a child of process `pid` (runuser's: the compositor), from /proc."""
    def child():
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        # pid (comm) state ppid ...: comm may hold spaces, not ')'
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[1]) == pid:
                    return int(entry)
        return None
    return poll(child, START_TIMEOUT, f"the child of process {pid}")


def _read_ppm(data):
    """A binary PPM (P6, 8 bits) as (width, height, rows of (r, g, b) tuples)."""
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
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows
