"""Accessibility for any session of the end-to-end tests (see session.py): with_atspi(XSession),
with_atspi(SwaySession) or with_atspi(MutterSession) is that session plus a private D-Bus session
bus and an AT-SPI bus, and a walker that reads a running program's accessible tree with pyatspi.

The walker runs as a separate /usr/bin/python3 process in the session's environment (pyatspi keeps
global state per process, and a hung D-Bus call then ends with that process, not the test). Every
process started here is stopped by its PID on close, and every wait is bounded.
"""

import json
import os
import signal
import subprocess
import time

from session import START_TIMEOUT, poll, stop_process
from xharness import XSession

WALK_TIMEOUT = 30.0
SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The walker, run with the session's environment. Its argument is a JSON request:
#   {"pid": N, "do": null}                          -> prints the tree of the program's menu bar
#                                                      (with "extents": true, each node's place
#                                                      on the screen too, as x, y, w, h)
#   {"pid": N, "do": [[i, j, ...], "action name"]}  -> runs that action (null: the first one) of
#                                                      the node at that path of child indices
#                                                      below the menu bar
#   {"pid": N, "points": [[path, x, y], ...]}       -> for each, what the node at `path` (child
#                                                      indices below the menu bar; null: the
#                                                      window) gives as its accessible at that
#                                                      point of the screen
WALKER = r'''
import json, sys, time
import pyatspi

request = json.loads(sys.argv[1])
deadline = time.monotonic() + request["timeout"]

def states(acc):
    return sorted(pyatspi.stateToString(s).lower() for s in acc.getState().getStates())

def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return [], ""
    names = [action.getName(i) for i in range(action.nActions)]
    return names, (action.getKeyBinding(0) if names else "")

def node(acc, depth):
    names, binding = actions(acc)
    children = []
    if depth < 12:
        children = [node(acc.getChildAtIndex(i), depth + 1) for i in range(acc.childCount)]
    found = {"name": acc.name, "role": acc.getRoleName(), "states": states(acc),
             "key": binding, "actions": names, "children": children}
    if request.get("extents"):
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        found["extents"] = [e.x, e.y, e.width, e.height]
    return found

def find_bar(acc, depth=0):
    if acc.getRoleName() == "menu bar":
        return acc
    if depth > 6:
        return None
    for i in range(acc.childCount):
        found = find_bar(acc.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None

bar = None
while bar is None:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == request["pid"]:
                bar = find_bar(app)
        except Exception:
            pass
    if bar is None:
        if time.monotonic() > deadline:
            print(json.dumps({"error": "no menu bar of pid %d on the AT-SPI bus" % request["pid"]}))
            sys.exit(0)
        time.sleep(0.2)

def below_bar(path):
    acc = bar
    for index in path:
        acc = acc.getChildAtIndex(index)
    return acc

if request.get("points") is not None:
    window = bar
    while window.parent is not None and window.parent.getRoleName() != "application":
        window = window.parent
    found = []
    for path, x, y in request["points"]:
        acc = window if path is None else below_bar(path)
        hit = acc.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        found.append(None if hit is None else {"name": hit.name, "role": hit.getRoleName()})
    print(json.dumps({"found": found}))
elif request["do"] is None:
    print(json.dumps(node(bar, 0)))
else:
    path, name = request["do"]
    acc = below_bar(path)
    names, _ = actions(acc)
    index = 0 if name is None and names else names.index(name) if name in names else -1
    if index < 0:
        print(json.dumps({"error": "%r has no action %r (has %r)" % (acc.name, name, names)}))
    else:
        print(json.dumps({"done": bool(acc.queryAction().doAction(index))}))
'''

# Lists the desktop's applications: name, process id, toolkit and their children's names and
# roles.
APPLICATIONS = r'''
import json
import pyatspi

desktop = pyatspi.Registry.getDesktop(0)
found = []
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is None:
        continue
    children = [app.getChildAtIndex(j) for j in range(app.childCount)]
    found.append({"name": app.name, "pid": app.get_process_id(), "toolkit": app.toolkitName,
                  "children": [{"name": c.name, "role": c.getRoleName()}
                               for c in children if c is not None]})
print(json.dumps({"applications": found}))
'''


class AtspiBuses:
    """Mixed into a session: its programs talk to a private session bus with an AT-SPI bus on
    it."""

    def __init__(self, *args, **kwargs):
        self.bus = None
        self.launcher = None
        super().__init__(*args, **kwargs)
        try:
            self._start_buses()
        except BaseException:
            self.close()
            raise

    def _start_buses(self):
        # --nofork keeps the daemon our child, so that close() stops it by its PID.
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             "--address=unix:path=" + os.path.join(self.runtime, "bus")],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        address = poll(lambda: self.bus.poll() is not None or self.bus.stdout.readline(),
                       START_TIMEOUT, "the session bus address")
        if self.bus.poll() is not None:
            raise AssertionError("dbus-daemon ended at start-up")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address.decode().strip()
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["NO_AT_BRIDGE"] = "0"
        # The launcher runs the AT-SPI bus and, through it, the registry daemon: all in a process
        # group of their own, which close() ends by the launcher's PID.
        self.launcher = subprocess.Popen(
            [BUS_LAUNCHER, "--launch-immediately"], env=self.env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        poll(lambda: self.launcher.poll() is not None or self._a11y_address(),
             START_TIMEOUT, "the AT-SPI bus")
        if self.launcher.poll() is not None:
            raise AssertionError("at-spi-bus-launcher ended at start-up")

    def _a11y_address(self):
        # Asking org.a11y.Bus itself before our launcher owns the name would make the session bus
        # start a second launcher from its service file; ours would then lose the name and quit.
        owned = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:org.a11y.Bus"], check=False)
        if owned.returncode != 0 or b"boolean true" not in owned.stdout:
            return False
        result = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                           "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=False)
        return result.returncode == 0 and b"unix:" in result.stdout

    def close(self):
        try:
            super().close()
        finally:
            self._stop_buses()

    def _stop_buses(self):
        if self.launcher is not None and self.launcher.poll() is None:
            try:
                os.killpg(self.launcher.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.launcher.wait(timeout=5.0)
            except subprocess.TimeoutExpired:
                os.killpg(self.launcher.pid, signal.SIGKILL)
                self.launcher.wait(timeout=5.0)
        if self.launcher is not None:
            try:  # what the launcher started may outlive it in its group
                os.killpg(self.launcher.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        stop_process(self.bus)
        if self.bus is not None and self.bus.stdout:
            self.bus.stdout.close()

    def switch_accessibility_on(self):
        """Accessibility as a desktop switches it on (org.a11y.Status IsEnabled on the session bus,
        where Qt's bridge reads it when a program starts), for the programs started from now on,
        instead of Qt's variable that forces it."""
        self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                  "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                  "string:IsEnabled", "variant:boolean:true"])

    def _walker(self, request, timeout=WALK_TIMEOUT, script=WALKER):
        request = dict(request, timeout=timeout - 5.0)
        try:
            result = subprocess.run([SYSTEM_PYTHON, "-c", script, json.dumps(request)],
                                    env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the AT-SPI walker did not finish in {timeout:.0f} s") from None
        text = result.stdout.decode("utf-8", "replace").strip()
        if result.returncode != 0 or not text:
            raise AssertionError("the AT-SPI walker failed:\n"
                                 + result.stderr.decode("utf-8", "replace"))
        answer = json.loads(text.splitlines()[-1])
        if "error" in answer:
            raise AssertionError("AT-SPI: " + answer["error"])
        return answer

    def menu_tree(self, program, extents=False):
        """The accessible tree of the program's menu bar, closed menus included: nested dicts of
        name, role, states, key (binding of action 0), actions and children, and with `extents`
        each node's place on the screen, [x, y, w, h]."""
        return self._walker({"pid": program.pid, "do": None, "extents": extents})

    def applications(self):
        """The applications on the desktop's AT-SPI bus now, as the registry lists them: dicts
        of name, pid, toolkit and children (name and role of each)."""
        return self._walker({}, script=APPLICATIONS)["applications"]

    def accessible_at(self, program, points):
        """For each (path, x, y) of `points`, what AT-SPI's getAccessibleAtPoint of the node at
        `path` (child indices below the menu bar; None: the program's window) gives at that point
        of the screen: a dict of name and role, or None for nothing."""
        return self._walker({"pid": program.pid, "do": None,
                             "points": [[path and list(path), x, y] for path, x, y in points]}
                            )["found"]

    def do_action(self, program, path, name=None):
        """Runs the action `name` (None: the first) of the node at `path` (child indices below
        the menu bar)."""
        return self._walker({"pid": program.pid, "do": [list(path), name]})["done"]


_WITH_ATSPI = {}


def with_atspi(session_class):
    """The session class whose programs talk to a private session bus with an AT-SPI bus."""
    if session_class not in _WITH_ATSPI:
        _WITH_ATSPI[session_class] = type(f"Atspi{session_class.__name__}",
                                          (AtspiBuses, session_class), {})
    return _WITH_ATSPI[session_class]


AtspiSession = with_atspi(XSession)


def wait_tree(session, program, accept, timeout=10.0, extents=False):
    """Walks the tree until accept(tree) is truthy; returns the last tree it saw."""
    deadline = time.monotonic() + timeout
    while True:
        tree = session.menu_tree(program, extents)
        if accept(tree) or time.monotonic() >= deadline:
            return tree
        time.sleep(0.2)
