#!/usr/bin/python3
"""Time and peak memory of `menucheck --expect`, the answer key, on the real definition and on
definitions of 10 and 100 times its records.

A larger definition is the real one with its ten menus repeated, every component of a copy
renamed (File1 becomes File1_2, ...), so that it loads as the real one does and the key walks
every copy. Each run is one process, its output thrown away; the driver takes its wall time
around the run and its CPU time and peak RSS from wait4. `menucheck --help`, which loads no
definition, gives the floor: the process and its libraries.

    /usr/bin/python3 bench/answer_key.py [--build-dir build] [--runs 10] [--scales 1 10 100]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

SOURCE = Path(__file__).resolve().parent.parent
DEFINITION = SOURCE / "menu" / "form32.dfm"
OBJECT = re.compile(r"^(\s*object )(\w+)(: \w+)$")


def scaled_definition(text, scale):
    """The definition with the records of its main menu `scale` times over."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip() == "object MainMenu1: TMainMenu")
    indent = len(lines[start]) - len(lines[start].lstrip())
    end = next(i for i in range(start + 1, len(lines))
               if lines[i] == " " * indent + "end")
    # The menus: everything between the main menu's own settings and its end.
    first = next(i for i in range(start + 1, end) if OBJECT.match(lines[i]))
    menus = lines[first:end]
    copies = []
    for copy in range(2, scale + 1):
        copies += [OBJECT.sub(lambda m: f"{m[1]}{m[2]}_{copy}{m[3]}", line) for line in menus]
    return "\n".join(lines[:end] + copies + lines[end:]) + "\n"


def run(command):
    """Wall seconds, CPU seconds and peak RSS in KiB of one run of `command`."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"answer_key: {' '.join(command)} ended with {process.returncode}\n{errors}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def measure(command, runs):
    results = [run(command) for _ in range(runs)]
    wall, cpu, rss = (statistics.median(values) for values in zip(*results))
    return wall, cpu, round(rss)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", type=Path, default=SOURCE / "build")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--scales", type=int, nargs="+", default=[1, 10, 100])
    parser.add_argument("--program", default="iconbench", choices=("iconbench", "plainbench"))
    arguments = parser.parse_args()
    menucheck = str(arguments.build_dir / "menucheck")
    text = DEFINITION.read_text(encoding="utf-8")
    records = len(re.findall(r"^\s*object \w+: TMenuItem$", text, re.M))

    print(f"menucheck --expect --program {arguments.program}, median of {arguments.runs} runs")
    print(f"{'definition':<26} {'records':>8} {'key':>10} {'wall ms':>9} {'CPU ms':>8} "
          f"{'peak RSS':>10} {'us/record':>10}")
    floor = measure([menucheck, "--help"], arguments.runs)
    print(f"{'(menucheck --help)':<26} {0:>8} {'':>10} {floor[0] * 1e3:>9.1f} "
          f"{floor[1] * 1e3:>8.1f} {floor[2]:>7} KiB {'':>10}")
    with tempfile.TemporaryDirectory(prefix="answer-key-bench-") as scratch:
        for scale in arguments.scales:
            path = Path(scratch) / f"form32-x{scale}.dfm"
            path.write_text(scaled_definition(text, scale), encoding="utf-8")
            command = [menucheck, "--expect", "--program", arguments.program, str(path)]
            size = len(subprocess.run(command, capture_output=True, check=True).stdout)
            wall, cpu, rss = measure(command, arguments.runs)
            per_record = (wall - floor[0]) / (records * scale) * 1e6
            print(f"{path.name:<26} {records * scale:>8} {size / 1024:>7.0f} KiB "
                  f"{wall * 1e3:>9.1f} {cpu * 1e3:>8.1f} {rss:>7} KiB {per_record:>10.2f}")


if __name__ == "__main__":
    main()
