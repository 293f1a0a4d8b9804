#!/usr/bin/python3
"""Instructions of one start-up, per phase: iconbench, plainbench and a bare Qt window.

Runs the bench builds that end themselves after their window's first frame (iconbench_once,
plainbench_once, benchref_once) under `valgrind --tool=callgrind` on Qt's offscreen platform and
splits each total by the inclusive instructions of the functions that make each phase. A function
named in the table that a program no longer has stops the script: the table must follow the code.

    /usr/bin/python3 bench/startup_instructions.py [--bench-dir build/bench] [--programs ...]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import callgrind_profile  # noqa: E402

# The phases of a start-up and the functions whose inclusive instructions make them. Each entry
# must match exactly one function of callgrind's demangled names: a qualified name (any ABI tag
# and the parameters may follow) or, between slashes, a regular expression matched from the
# start. "minus": functions called inside the phase (only there) that belong to another one.
# "needed": "all", "image list" (only iconbench has one), "cores" (only where the process may run
# on two or more cores) or "no" (may not run during a start-up).
# A phase or rest that comes out negative means that the nesting has changed: the script stops.
RESOURCE_FILES = r"/std::_Function_handler<.*app::resourceFiles(\[abi:\w+\])*\(\)::\{lambda.*>::_M_invoke\(/"
WINDOW_ICON = "images::IconFromIconGroup"
SET_WINDOW_ICON = "QGuiApplication::setWindowIcon"
PHASES = [
    {
        "phase": "Qt's start (application object)",
        "functions": [("app::TApplication::TApplication", "all")],
        "minus": [WINDOW_ICON, SET_WINDOW_ICON],
    },
    {
        # The text and, for iconbench, its addition (the image list), read into the tree; the
        # files they name are found in the resources meanwhile, which counts as pictures.
        "phase": "reading the definition",
        "functions": [("menu::ReadDefinition", "all"), ("menu::ApplyOverlay", "image list")],
        "minus": [RESOURCE_FILES],
    },
    {
        # The window's settings, the 328 records and the image list's component from the tree:
        # what loadForm does besides reading; the image list's headers count as pictures.
        "phase": "building the model",
        "functions": [("app::loadForm", "all")],
        "minus": ["menu::ReadDefinition", "menu::ApplyOverlay", "images::TImageList::FromStream"],
    },
    {
        # The bar itself (with its style) too, as the reference's bar.
        "phase": "building the Qt menus",
        "functions": [
            ("app::MenuBar::MenuBar", "all"),
            ("app::MenuBarSync::MenuBarSync", "all"),
            ("app::MenuHints::MenuHints", "all"),
            ("app::MenuHelpRequests::MenuHelpRequests", "all"),
            ("app::MenuBarSync::build", "all"),
        ],
    },
    {
        "phase": "loading the pictures",
        "functions": [
            (RESOURCE_FILES, "all"),
            ("images::TImageList::FromStream", "image list"),
            ("images::DecodeItemBitmap", "no"),
            ("images::ReadStoredImage", "no"),
            (WINDOW_ICON, "all"),
            (SET_WINDOW_ICON, "all"),
        ],
    },
    {
        # Not in main: the thread that fills Qt's font database while main builds the window.
        "phase": "Qt's font database, on its own thread",
        "functions": [("app::warmUpFontDatabase", "cores")],
        "outside main": True,
    },
]
# The bare window has only Qt's start and its menu.
REFERENCE_PHASES = [
    {"phase": "Qt's start (application object)", "functions": [("QApplication::QApplication", "all")]},
    {
        "phase": "building the Qt menus",
        "functions": [("(anonymous namespace)::buildMenuBar", "all")],
    },
]
# Parts of the rest, and Qt's font database wherever its first use falls: shown, not subtracted.
DETAILS = [
    ("  of which sizing the window", "app::TForm32::applyClientSize"),
    ("  of which show and loop to the first frame", "app::TApplication::run"),
    ("  of which exit", "app::TApplication::~TApplication"),
    ("Qt's font database, in any of the above", "QFontDatabasePrivate::ensureFontDatabase"),
]
REFERENCE_DETAILS = [
    ("  of which sizing the window", "(anonymous namespace)::sizeWindow"),
    ("  of which show and loop to the first frame", "(anonymous namespace)::run"),
    ("  of which exit", "QApplication::~QApplication"),
    ("Qt's font database, in any of the above", "QFontDatabasePrivate::ensureFontDatabase"),
]
MAIN = "/main$/"
REST_IN_MAIN = "rest in main: window, first frame, exit"
REST_OUTSIDE_MAIN = "rest outside main: loading, static init"

PROGRAMS = {
    "iconbench": ("iconbench_once", PHASES, DETAILS, True),
    "plainbench": ("plainbench_once", PHASES, DETAILS, False),
    "benchref": ("benchref_once", REFERENCE_PHASES, REFERENCE_DETAILS, False),
}


class TableError(Exception):
    pass


def expression(entry):
    if entry.startswith("/") and entry.endswith("/"):
        return entry[1:-1]
    if entry.endswith(")"):  # with its parameters
        cut = entry.find("(", entry.rfind("::"))
        return re.escape(entry[:cut]) + r"(\[abi:\w+\])*" + re.escape(entry[cut:]) + "$"
    return re.escape(entry) + r"(\[abi:\w+\])*\("


def all_functions(profile, entry):
    return profile.matching(expression(entry))


def one_function(profile, entry, program):
    found = all_functions(profile, entry)
    if len(found) > 1:
        names = "\n  ".join(f.name for f in found)
        raise TableError(f"{program}: {entry!r} matches more than one function:\n  {names}")
    return found[0] if found else None


def split(profile, phases, program, image_list):
    """Instructions per phase, then the rest inside and outside main."""
    figures = {}
    for phase in phases:
        cost = 0
        for pattern, needed in phase["functions"]:
            function = one_function(profile, pattern, program)
            if function is None:
                if (needed == "all" or (needed == "image list" and image_list) or
                        (needed == "cores" and len(os.sched_getaffinity(0)) > 1)):
                    raise TableError(
                        f"{program}: no function matches {pattern!r} "
                        f"({phase['phase']}); update the table in {Path(__file__).name}"
                    )
                continue
            cost += function.inclusive
        for pattern in phase.get("minus", []):
            function = one_function(profile, pattern, program)
            if function is not None:
                cost -= function.inclusive
        figures[phase["phase"]] = cost
    main = one_function(profile, MAIN, program)
    if main is None:
        raise TableError(f"{program}: no function main")
    outside = sum(figures[p["phase"]] for p in phases if p.get("outside main"))
    figures[REST_IN_MAIN] = main.inclusive - (sum(figures.values()) - outside)
    figures[REST_OUTSIDE_MAIN] = profile.total - main.inclusive - outside
    for phase, cost in figures.items():
        if cost < 0:
            raise TableError(f"{program}: {phase} comes out negative; update the table")
    return figures


def details(profile, table, program):
    """Figures that are parts of others: a sum over every function an entry matches."""
    figures = {}
    for label, entry in table:
        found = all_functions(profile, entry)
        if not found:
            raise TableError(f"{program}: no function matches {entry!r} ({label.strip()})")
        figures[label] = sum(f.inclusive for f in found)
    return figures


def run(program_file, out_file, runtime_dir):
    environment = dict(os.environ)
    environment.update(
        QT_QPA_PLATFORM="offscreen",
        XDG_RUNTIME_DIR=str(runtime_dir),
        NO_AT_BRIDGE="1",
    )
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    command = [
        "valgrind",
        "--tool=callgrind",
        f"--callgrind-out-file={out_file}",
        str(program_file),
    ]
    result = subprocess.run(
        command,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        timeout=600,
        check=False,
    )
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        raise RuntimeError(f"{program_file.name} ended with exit code {result.returncode}")


def print_top(profile, program, count):
    print(f"\n{program}: top inclusive functions, millions of instructions")
    for title, keep in (("ours", callgrind_profile.is_ours), ("Qt's", callgrind_profile.is_qts)):
        print(f"  {title}:")
        for function in callgrind_profile.top(profile, keep, count):
            name = callgrind_profile.short_name(function.name)
            print(f"    {function.inclusive / 1e6:9.2f}  {name}")


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench-dir", type=Path, default=here.parent / "build" / "bench",
                        help="the folder that holds the *_once programs")
    parser.add_argument("--programs", default="iconbench,plainbench,benchref",
                        help="comma-separated, of: " + ", ".join(PROGRAMS))
    parser.add_argument("--top", type=int, default=0,
                        help="also list the N functions of ours and of Qt with most instructions")
    parser.add_argument("--keep", type=Path, help="keep the callgrind files in this folder")
    arguments = parser.parse_args()

    if not shutil.which("valgrind"):
        sys.exit("startup_instructions: valgrind is not installed")
    programs = [name.strip() for name in arguments.programs.split(",") if name.strip()]
    for name in programs:
        if name not in PROGRAMS:
            sys.exit(f"startup_instructions: unknown program {name}")

    results = {}
    parts = {}
    with tempfile.TemporaryDirectory(prefix="startup-instructions-") as scratch:
        scratch = Path(scratch)
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        out_dir = arguments.keep or scratch
        out_dir.mkdir(parents=True, exist_ok=True)
        for name in programs:
            executable, phases, detail_table, image_list = PROGRAMS[name]
            out_file = out_dir / f"callgrind.{name}.out"
            run(arguments.bench_dir / executable, out_file, runtime)
            profile = callgrind_profile.read(out_file)
            try:
                results[name] = split(profile, phases, name, image_list)
                parts[name] = details(profile, detail_table, name)
            except TableError as error:
                sys.exit(f"startup_instructions: {error}")
            if arguments.top:
                print_top(profile, name, arguments.top)

    rows = []
    for phases in (PHASES, REFERENCE_PHASES):
        for phase in phases:
            if phase["phase"] not in rows:
                rows.append(phase["phase"])
    rows.append(REST_IN_MAIN)
    rows += [label for label, _ in DETAILS[:-1]]
    rows.append(REST_OUTSIDE_MAIN)
    font_row = DETAILS[-1][0]

    print("\nInstructions of one start-up (callgrind, offscreen platform), millions\n")
    header = f"{'phase':<42}" + "".join(f"{name:>12} {'%':>6}" for name in programs)
    print(header)
    totals = {name: sum(results[name].values()) for name in programs}
    for row in rows:
        line = f"{row:<42}"
        for name in programs:
            value = results[name].get(row, parts[name].get(row))
            if value is None:
                line += f"{'-':>12} {'':>6}"
            else:
                line += f"{value / 1e6:12.2f} {100 * value / totals[name]:6.2f}%"
        print(line)
    print(f"{'total':<42}" + "".join(f"{totals[name] / 1e6:12.2f} {'':>6}" for name in programs))
    line = f"{font_row:<42}"
    for name in programs:
        value = parts[name][font_row]
        line += f"{value / 1e6:12.2f} {100 * value / totals[name]:6.2f}%"
    print(line)

    if "benchref" in programs:
        reference = totals["benchref"]
        for name in programs:
            if name != "benchref":
                difference = totals[name] - reference
                print(f"{name} minus benchref: {difference / 1e6:+.2f} million instructions "
                      f"({totals[name] / reference:.2f} times the reference)")


if __name__ == "__main__":
    main()
