"""The session of the end-to-end tests on a headless sway (see session.py), a wlroots compositor.

sway refuses to run as root, and tests run as root in CI: the compositor runs as an unprivileged
user in a runtime directory of its own, and the programs, run as the test's user, reach its socket
through an absolute WAYLAND_DISPLAY (root passes the directory's permissions) with a runtime
directory of their own. The output is headless, rendered by pixman, at an integer scale; every
window floats, so that it keeps the size it asks for. A virtual keyboard and pointer exist from the
start, before any program binds the seat (see wayland_input). Windows are sway's container ids,
found in `swaymsg -t get_tree`; screenshots come from grim. On close the session stops only what
it started, by PID.
"""

import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile

from session import (COMMAND_TIMEOUT, START_TIMEOUT, STEP_TIMEOUT, STOP_GRACE, Picture,
                     Session, poll, program_environment, run_bounded, stop_process)
from wayland_input import VirtualInput

COMPOSITOR_USER = os.environ.get("BENCH_WAYLAND_USER", "nobody")
# The layout in logical pixels unless a session is given another: the output has scale times as
# many.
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


class SwaySession(Session):
    """One headless sway whose output is `size` logical pixels (width, height) at scale `scale`,
    with a virtual keyboard (layout `layout`) and a virtual pointer."""

    NAME = "sway"
    PLATFORM = "wayland"
    DISPLAY_VARIABLE = "WAYLAND_DISPLAY"
    CANNOT = {
        "list open menus": "its tree holds toplevel windows only, not a program's popups",
        "run a window manager": "sway manages the windows itself (its close request is "
                                "request_close)",
    }

    def __init__(self, scale=1, layout="us", size=LAYOUT):
        self.scale = scale
        self.size = tuple(size)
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
        self._log = None
        self.programs = []
        try:
            self._start_sway()
            self.env = program_environment(
                WAYLAND_DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime,
                XDG_CONFIG_HOME=os.path.join(self.home, ".config"), XDG_SESSION_TYPE="wayland",
                HOME=self.home, QT_QPA_PLATFORM="wayland",
                DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.runtime, "no-bus"))
            self.input = VirtualInput(self.display, layout)
        except BaseException:
            self.close()
            raise

    def _start_sway(self):
        config = os.path.join(self.compositor_dir, "config")
        with open(config, "w") as out:
            out.write(_SWAY_CONFIG.format(width=self.size[0] * self.scale,
                                          height=self.size[1] * self.scale, scale=self.scale))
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

        self.display = poll(ready, START_TIMEOUT, "sway's sockets")
        self.sway_pid = _child_of(self.sway.pid) if _as_compositor_user() else self.sway.pid
        poll(lambda: self.swaymsg("-t", "get_outputs", check=False) is not None, START_TIMEOUT,
             "sway to answer")

    def compositor_log(self):
        with open(os.path.join(self.tmp, "sway.log"), "rb") as log:
            return log.read().decode("utf-8", "replace")[-4000:]

    def stop_services(self):
        if self.input:
            self.input.close()
            self.input = None
        # sway first, by its own PID: runuser then ends as its child did. (Given SIGTERM, runuser
        # would hand it on but end before reaping sway.)
        if self.sway is not None and self.sway.poll() is None and self.sway_pid:
            try:
                self.resume_server()  # a test may have left it stopped
                os.kill(self.sway_pid, signal.SIGTERM)
                self.sway.wait(timeout=STOP_GRACE)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        stop_process(self.sway)
        if self._log:
            self._log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def kill_server(self):
        os.kill(self.sway_pid, signal.SIGKILL)
        self.sway.wait(timeout=STOP_GRACE)

    def stop_server(self):
        os.kill(self.sway_pid, signal.SIGSTOP)

    def resume_server(self):
        # runuser stops itself when its child stops, and waits for a SIGCONT of its own before
        # it reaps the child again.
        for pid in {self.sway.pid, self.sway_pid}:
            os.kill(pid, signal.SIGCONT)

    # Commands.

    def run(self, argv, check=True, input=None, timeout=COMMAND_TIMEOUT):
        """Runs a Wayland client (grim, swaymsg) on this session; bounded by `timeout`."""
        env = dict(self.env or {"PATH": os.environ["PATH"]}, SWAYSOCK=self.swaysock)
        return run_bounded(argv, env, check=check, input=input, timeout=timeout)

    def swaymsg(self, *args, check=True):
        """swaymsg's JSON answer; None when it fails and `check` is false."""
        result = self.run(["swaymsg", "-r", *args], check=check)
        return json.loads(result.stdout) if result.returncode == 0 else None

    # Windows.

    def windows(self):
        """The toplevel windows in sway's tree: dicts with id, app_id, pid, name (the title),
        rect (logical) and focused."""
        found = []

        def walk(node):
            if node.get("app_id") is not None or node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.swaymsg("-t", "get_tree"))
        return found

    def _node(self, window):
        for node in self.windows():
            if node["id"] == window:
                return node
        raise AssertionError(f"no window {window} in sway's tree")

    def find_windows(self, title):
        return [node["id"] for node in self.windows()
                if node.get("name") is not None and re.search(title, node["name"])]

    def window_rect(self, window):
        rect = self._node(window)["rect"]
        return (rect["x"], rect["y"], rect["width"], rect["height"])

    def app_id(self, window):
        return self._node(window)["app_id"]

    def window_pid(self, window):
        return self._node(window)["pid"]

    def focused_window(self):
        return next((node["id"] for node in self.windows() if node["focused"]), None)

    def focus(self, window):
        self.swaymsg(f"[con_id={window}]", "focus")
        poll(lambda: self._node(window)["focused"], STEP_TIMEOUT, f"window {window} to have focus")

    def move_window(self, window, x, y):
        self.swaymsg(f"[con_id={window}]", "move", "position", str(x), str(y))
        poll(lambda: self.window_rect(window)[:2] == (x, y), STEP_TIMEOUT,
             f"window {window} to move to {x},{y}")

    def request_close(self, window):
        """sway's close request (xdg_toplevel.close) to `window`."""
        self.swaymsg(f"[con_id={window}]", "kill")

    # Mouse and keyboard.

    def key(self, *combos):
        self.input.key(*combos)

    def press_keys(self, *commands):
        self.input.xdotool(*commands)

    def set_layout(self, layout):
        self.input.set_layout(layout)

    def move(self, x, y):
        self.input.move(x, y, self.size)

    def click(self, x, y):
        self.input.click(x, y, self.size)

    # Pixels: the output, or a logical rectangle of it, at device pixels.

    def _grim(self, kind, rect):
        argv = ["grim", "-t", kind]
        if rect:
            x, y, w, h = rect
            argv += ["-g", f"{x},{y} {w}x{h}"]
        return argv

    def screenshot(self, path, rect=None):
        self.run([*self._grim("png", rect), path])
        return path

    def grab(self, rect=None):
        return Picture.from_ppm(self.run([*self._grim("ppm", rect), "-"]).stdout)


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
