#!/usr/bin/python3
"""Start-up benchmark: how long iconbench, plainbench and the bare Qt window benchref take from
exec to their window's first frame on a real X server, and how much memory they reach.

The driver starts its own Xvfb (no window manager, so a map is a map) and watches it from
outside: the root window's SubstructureNotify events show each top-level window being created,
configured and mapped, and a DAMAGE object on the root reports every drawing on the screen. The
first frame is the moment the drawing done since the window was mapped covers the window's whole
area: Qt's windows have no background of their own (the server paints nothing on the map), so that
is the program's own first complete picture of the window. The time of the first drawing of any
part of it is kept too ("first paint").

Each round runs the three programs one after the other, the order rotated from round to round. A
run ends with a real close request (the WM_DELETE_WINDOW client message), a bounded wait for the
exit and the child's peak RSS from wait4(). A run that shows no frame, is killed or exits with
another code than 0 is reported and makes the driver exit with 1. No time is ever a failure.

With --cores N the driver, Xvfb and the programs all run on the first N cores the driver may use:
--cores 1 as on a one-core machine or one whose other cores are busy (the programs' threads then
take turns with each other and with the X server), --cores 2 as on the two-core machines the
figures are quoted for.

    /usr/bin/python3 bench/startup.py [--runs N] [--warmup N] [--cores N] [--json FILE]
                                      [--env NAME=VALUE]
"""

import argparse
import datetime
import json
import os
import resource
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, error as xerror
from Xlib.ext import damage
from Xlib.protocol import event as xevent

PROGRAMS = ("iconbench", "plainbench", "benchref")
REFERENCE = "benchref"

# Generous bounds: a slow CI machine is not a failure, a hang is.
XVFB_TIMEOUT = 20.0
FRAME_TIMEOUT = 30.0
EXIT_TIMEOUT = 10.0
GONE_TIMEOUT = 5.0


class RunFailed(Exception):
    pass


def default_build_dir():
    return os.environ.get("BENCH_BUILD_DIR") or os.path.abspath(
        os.path.join(os.path.dirname(__file__), "..", "build"))


def start_xvfb():
    """Xvfb on a free display (-displayfd); returns (process, ":N")."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        text = b""
        deadline = time.monotonic() + XVFB_TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                raise RunFailed("Xvfb did not report its display")
            if select.select([read_end], [], [], remaining)[0]:
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RunFailed("Xvfb closed -displayfd without a display")
                text += chunk
        return process, ":" + text.decode().strip()
    except BaseException:
        stop_process(process)
        raise
    finally:
        os.close(read_end)


def stop_process(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def program_environment(display, home, runtime, extra):
    """The same small environment for every program. No session bus: the socket named does not
    exist, so that no program autolaunches a bus (dbus-launch) that would outlive it, and so no
    accessibility bus either."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": display,
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "no-session-bus"),
        "NO_AT_BRIDGE": "1",
        "QT_QPA_PLATFORM": "xcb",
        "LC_ALL": "C.UTF-8",
    }
    env.update(extra)
    return env


def covers(rects, width, height):
    """Whether rectangles (x0, y0, x1, y1), already clipped to the window, cover all of it."""
    xs = sorted({0, width} | {r[0] for r in rects} | {r[2] for r in rects})
    for left, right in zip(xs, xs[1:]):
        spans = sorted((r[1], r[3]) for r in rects if r[0] <= left and r[2] >= right)
        reached = 0
        for top, bottom in spans:
            if top > reached:
                return False
            reached = max(reached, bottom)
        if reached < height:
            return False
    return True


class Screen:
    """The driver's connection to the Xvfb: sees windows appear and drawings land."""

    def __init__(self, name):
        self.display = xdisplay.Display(name)
        if not self.display.has_extension("DAMAGE"):
            raise RunFailed(f"the X server {name} has no DAMAGE extension")
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # Damage on the root window reports drawing in every window on it, in root coordinates.
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.damage_notify = self.display.extension_event.DamageNotify
        self.wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.wm_delete_window = self.display.intern_atom("WM_DELETE_WINDOW")
        self.net_wm_pid = self.display.intern_atom("_NET_WM_PID")
        self.display.sync()
        self.fd = self.display.fileno()

    def events(self):
        """The events read so far, without waiting."""
        for _ in range(self.display.pending_events()):
            yield self.display.next_event()

    def window_pid(self, window):
        try:
            prop = self.display.create_resource_object("window", window).get_full_property(
                self.net_wm_pid, X.AnyPropertyType)
        except xerror.XError:
            return None
        return prop.value[0] if prop and len(prop.value) else None

    def request_close(self, window):
        """What a window manager's close button sends."""
        target = self.display.create_resource_object("window", window)
        message = xevent.ClientMessage(
            window=target, client_type=self.wm_protocols,
            data=(32, [self.wm_delete_window, X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=0)
        self.display.flush()


class Run:
    """One start of one program, from exec to its exit."""

    def __init__(self, program, round_index, position):
        self.program = program
        self.round = round_index
        self.position = position
        self.mapped_ms = self.first_paint_ms = self.frame_ms = self.exit_ms = None
        self.exit_code = None
        self.max_rss_kib = None
        self.cpu_ms = None
        self.failure = None
        self.log_tail = ""

    def as_dict(self):
        return {key: value for key, value in vars(self).items() if key != "log_tail"}


def run_program(screen, path, env, run, log_path):
    # Leftovers from the previous run (its windows going, the root repainted) are not this run's.
    screen.display.sync()
    for _ in screen.events():
        pass

    windows = {}  # id -> [x, y, width, height, border]
    window = None
    painted = []
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, log_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_DUP2, 1, 2)]
    # A child's ru_maxrss starts from its parent's peak (the memory it was forked from counts until
    # exec): only a figure above the driver's own peak is the program's.
    driver_peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    started = time.monotonic()
    pid = os.posix_spawn(path, [path], env, file_actions=actions)
    pidfd = os.pidfd_open(pid)
    exited = False
    try:
        # Until the first frame.
        deadline = started + FRAME_TIMEOUT
        now = started
        while run.frame_ms is None:
            for ev in screen.events():
                if ev.type in (X.CreateNotify, X.ConfigureNotify):
                    windows[ev.window.id] = [ev.x, ev.y, ev.width, ev.height, ev.border_width]
                elif ev.type == X.MapNotify and window is None and not ev.override:
                    window = ev.window.id
                    run.mapped_ms = (now - started) * 1000
                elif ev.type == screen.damage_notify and window is not None:
                    x, y, width, height, border = windows[window]
                    x, y = x + border, y + border
                    area = ev.area
                    rect = (max(area.x, x) - x, max(area.y, y) - y,
                            min(area.x + area.width, x + width) - x,
                            min(area.y + area.height, y + height) - y)
                    if rect[0] < rect[2] and rect[1] < rect[3]:
                        if run.first_paint_ms is None:
                            run.first_paint_ms = (now - started) * 1000
                        painted.append(rect)
                        if covers(painted, width, height):
                            run.frame_ms = (now - started) * 1000
                            break
            if run.frame_ms is not None:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise RunFailed(f"no first frame within {FRAME_TIMEOUT:.0f} s")
            ready = select.select([screen.fd, pidfd], [], [], remaining)[0]
            now = time.monotonic()
            if pidfd in ready and screen.fd not in ready:
                raise RunFailed("ended before its first frame")

        owner = screen.window_pid(window)
        if owner != pid:
            raise RunFailed(f"the window mapped belongs to pid {owner}, not to {pid}")

        # A real close request, then a bounded wait for the exit.
        asked = time.monotonic()
        screen.request_close(window)
        if not select.select([pidfd], [], [], EXIT_TIMEOUT)[0]:
            raise RunFailed(f"still running {EXIT_TIMEOUT:.0f} s after the close request")
        run.exit_ms = (time.monotonic() - asked) * 1000
        _, status, usage = os.wait4(pid, 0)
        exited = True
        run.exit_code = os.waitstatus_to_exitcode(status)
        run.max_rss_kib = usage.ru_maxrss  # KiB on Linux
        run.cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000
        if run.exit_code != 0:
            raise RunFailed(f"exit code {run.exit_code}")
        if run.max_rss_kib <= driver_peak:
            raise RunFailed(f"peak RSS {run.max_rss_kib} KiB is not above the driver's own "
                            f"({driver_peak} KiB), which every child inherits")
        wait_gone(screen, window)
    except RunFailed as failure:
        run.failure = str(failure)
    finally:
        if not exited:
            if run.failure is None:
                run.failure = "interrupted"
            ended, status, usage = os.wait4(pid, os.WNOHANG)
            if not ended:
                os.kill(pid, signal.SIGKILL)
                _, status, usage = os.wait4(pid, 0)
            run.exit_code = os.waitstatus_to_exitcode(status)
            run.failure += f" (exit code {run.exit_code})" if ended else " (killed)"
            run.max_rss_kib = usage.ru_maxrss
        os.close(pidfd)
    if run.failure:
        with open(log_path, errors="replace") as log:
            run.log_tail = "".join(log.readlines()[-15:])


def wait_gone(screen, window):
    """Waits until the server has destroyed the window of a program that ended, so that the next
    run starts on a screen its predecessor no longer changes."""
    deadline = time.monotonic() + GONE_TIMEOUT
    while True:
        for ev in screen.events():
            if ev.type == X.DestroyNotify and ev.window.id == window:
                return
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise RunFailed(f"its window stayed {GONE_TIMEOUT:.0f} s after the exit")
        select.select([screen.fd], [], [], remaining)


def p90(values):
    if len(values) < 2:
        return values[0]
    return statistics.quantiles(values, n=10, method="inclusive")[-1]


def summarise(runs, programs):
    good = [run for run in runs if run.failure is None]
    summary = {}
    for program in programs:
        mine = [run for run in good if run.program == program]
        if not mine:
            summary[program] = {"runs": 0}
            continue
        frames = [run.frame_ms for run in mine]
        summary[program] = {
            "runs": len(mine),
            "frame_ms": {"median": statistics.median(frames), "min": min(frames),
                         "p90": p90(frames)},
            "mapped_ms_median": statistics.median(run.mapped_ms for run in mine),
            "first_paint_ms_median": statistics.median(run.first_paint_ms for run in mine),
            "exit_ms_median": statistics.median(run.exit_ms for run in mine),
            "cpu_ms_median": statistics.median(run.cpu_ms for run in mine),
            "max_rss_kib_median": statistics.median(run.max_rss_kib for run in mine),
        }
    ratios = {}
    reference = summary.get(REFERENCE, {})
    for program in programs:
        if program == REFERENCE or not summary[program]["runs"] or not reference.get("runs"):
            continue
        per_round, cpu_per_round = [], []
        for round_index in sorted({run.round for run in good}):
            pair = {run.program: run for run in good if run.round == round_index}
            if program in pair and REFERENCE in pair:
                per_round.append(pair[program].frame_ms / pair[REFERENCE].frame_ms)
                cpu_per_round.append(pair[program].cpu_ms / pair[REFERENCE].cpu_ms)
        ratios[f"{program}/{REFERENCE}"] = {
            "rounds": len(per_round),
            "frame_per_round_median": statistics.median(per_round) if per_round else None,
            "frame_of_medians": summary[program]["frame_ms"]["median"]
            / reference["frame_ms"]["median"],
            "cpu_per_round_median": statistics.median(cpu_per_round) if cpu_per_round else None,
            "max_rss_of_medians": summary[program]["max_rss_kib_median"]
            / reference["max_rss_kib_median"],
            "max_rss_above_kib": summary[program]["max_rss_kib_median"]
            - reference["max_rss_kib_median"],
        }
    return summary, ratios


def report(summary, ratios, runs, programs, header):
    print(header)
    print()
    print(f"{'program':<12}{'runs':>5}{'median':>9}{'min':>9}{'p90':>9}"
          f"{'mapped':>9}{'1st paint':>10}{'close':>8}{'CPU':>8}{'peak RSS':>12}")
    print(f"{'':<12}{'':>5}{'ms':>9}{'ms':>9}{'ms':>9}{'ms':>9}{'ms':>10}{'ms':>8}{'ms':>8}"
          f"{'KiB':>12}")
    for program in programs:
        s = summary[program]
        if not s["runs"]:
            print(f"{program:<12}{0:>5}   no run completed")
            continue
        f = s["frame_ms"]
        print(f"{program:<12}{s['runs']:>5}{f['median']:>9.1f}{f['min']:>9.1f}{f['p90']:>9.1f}"
              f"{s['mapped_ms_median']:>9.1f}{s['first_paint_ms_median']:>10.1f}"
              f"{s['exit_ms_median']:>8.1f}{s['cpu_ms_median']:>8.1f}"
              f"{s['max_rss_kib_median']:>12,.0f}")
    print()
    print(f"{'ratio':<24}{'frame, median per round':>25}{'frame, of medians':>19}"
          f"{'CPU, per round':>16}{'peak RSS, of medians':>22}")
    for name, r in ratios.items():
        per_round = r["frame_per_round_median"]
        per_round = f"{per_round:.2f} ({r['rounds']} rounds)" if per_round else "-"
        cpu = r["cpu_per_round_median"]
        rss = f"{r['max_rss_of_medians']:.2f} ({r['max_rss_above_kib']:+,.0f} KiB)"
        print(f"{name:<24}{per_round:>25}{r['frame_of_medians']:>19.2f}"
              f"{(f'{cpu:.2f}' if cpu else '-'):>16}{rss:>22}")
    print()
    codes = []
    for program in programs:
        seen = {}
        for run in runs:
            if run.program == program:
                key = "none" if run.exit_code is None else str(run.exit_code)
                seen[key] = seen.get(key, 0) + 1
        codes.append(f"{program} " + ", ".join(f"{code} x{count}"
                                               for code, count in sorted(seen.items())))
    print("exit codes: " + "; ".join(codes))
    failed = [run for run in runs if run.failure]
    for run in failed:
        print(f"FAILED {run.program}, round {run.round}: {run.failure}")
        if run.log_tail:
            print("  " + run.log_tail.rstrip().replace("\n", "\n  "))
    if not failed:
        print(f"all {len(runs)} runs closed on request with exit code 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=30, help="measured rounds (default 30)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="rounds run first and left out of the figures (default 1)")
    parser.add_argument("--build-dir", default=default_build_dir())
    parser.add_argument("--json", metavar="FILE", help="also write every run and the figures")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an extra variable for all three programs (repeatable)")
    parser.add_argument("--verbose", action="store_true", help="print each run as it ends")
    parser.add_argument("--cores", type=int, metavar="N",
                        help="run the driver, Xvfb and the programs on the first N cores the "
                             "driver may use (default: all of them)")
    args = parser.parse_args()
    if args.runs < 1 or args.warmup < 0:
        parser.error("--runs must be at least 1 and --warmup not negative")
    extra = dict(item.split("=", 1) for item in args.env if "=" in item)
    if len(extra) != len(args.env):
        parser.error("--env takes NAME=VALUE")

    if args.cores is not None:
        allowed = sorted(os.sched_getaffinity(0))
        if not 1 <= args.cores <= len(allowed):
            parser.error(f"--cores {args.cores}: this process may use {len(allowed)} cores")
        os.sched_setaffinity(0, allowed[:args.cores])  # what it starts inherits it

    paths = {name: os.path.join(args.build_dir, name) for name in PROGRAMS}
    missing = [path for path in paths.values() if not os.access(path, os.X_OK)]
    if missing:
        print("not built: " + ", ".join(missing), file=sys.stderr)
        return 2

    tmp = tempfile.mkdtemp(prefix="bench-startup-")
    home, runtime, logs = (os.path.join(tmp, name) for name in ("home", "runtime", "logs"))
    for folder in (home, runtime, logs):
        os.mkdir(folder, 0o700)
    xvfb = None
    runs = []
    try:
        xvfb, display = start_xvfb()
        screen = Screen(display)
        env = program_environment(display, home, runtime, extra)
        load_before = os.getloadavg()[0]
        begun = datetime.datetime.now().astimezone()
        for round_index in range(-args.warmup, args.runs):
            shift = round_index % len(PROGRAMS)
            order = PROGRAMS[shift:] + PROGRAMS[:shift]
            for position, program in enumerate(order):
                run = Run(program, round_index, position)
                run_program(screen, paths[program], env, run,
                            os.path.join(logs, f"{program}-{round_index}.log"))
                if args.verbose:
                    print(f"round {round_index} {program}: frame {run.frame_ms} ms, "
                          f"exit {run.exit_code}, rss {run.max_rss_kib} KiB"
                          + (f", FAILED {run.failure}" if run.failure else ""), flush=True)
                if round_index >= 0 or run.failure:
                    runs.append(run)
        load_after = os.getloadavg()[0]
        driver_peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    finally:
        if xvfb:
            stop_process(xvfb)
        shutil.rmtree(tmp, ignore_errors=True)

    measured = [run for run in runs if run.round >= 0]
    summary, ratios = summarise(measured, PROGRAMS)
    setting = ", ".join(f"{name}={value}" for name, value in extra.items())
    used = sorted(os.sched_getaffinity(0))
    cores = f"{len(used)} core{'s' if len(used) > 1 else ''} ({', '.join(map(str, used))})"
    header = (f"Start-up, exec to first complete frame: {args.runs} rounds after {args.warmup} "
              f"warm-up, order rotated each round, {cores}\nXvfb 1280x1024x24, no window manager, "
              f"{begun:%Y-%m-%d %H:%M %Z}, load average {load_before:.2f} before, "
              f"{load_after:.2f} after\npeak RSS is ru_maxrss from wait4 (the driver's own peak, "
              f"{driver_peak:,} KiB, is the lowest a child can show)" + (f"\nextra environment: {setting}" if setting else ""))
    report(summary, ratios, runs, PROGRAMS, header)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"date": begun.isoformat(timespec="seconds"), "rounds": args.runs,
                       "warmup": args.warmup, "extra_environment": extra, "cores": used,
                       "load_average": [load_before, load_after],
                       "driver_max_rss_kib": driver_peak,
                       "summary": summary, "ratios": ratios,
                       "runs": [run.as_dict() for run in runs]}, out, indent=1)
    return 1 if any(run.failure for run in runs) else 0


if __name__ == "__main__":
    sys.exit(main())
