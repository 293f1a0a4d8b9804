#!/usr/bin/python3
"""Instructions of a first opening of the Document menu and the Transform submenu.

Runs bench/first_open under `valgrind --tool=callgrind` on Qt's offscreen platform for a few
rounds; the program dumps the counts of each timed stretch (popup to first paint) on its own.
Prints the instructions of the owner-drawn menus and of Qt's own drawing, their ratio per round,
and the functions that weigh most in the owner-drawn openings of the last round.

    /usr/bin/python3 bench/first_open_instructions.py [--bench-dir build/bench] [--rounds 2]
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

LABEL = re.compile(r"^(?:Client Request: )?(cold|round (\d+)) (\w+)(?: (owner-drawn|Qt))?$")


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench-dir", type=Path, default=here.parent / "build" / "bench")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--top", type=int, default=12)
    arguments = parser.parse_args()
    if not shutil.which("valgrind"):
        sys.exit("first_open_instructions: valgrind is not installed")

    with tempfile.TemporaryDirectory(prefix="first-open-instructions-") as scratch:
        scratch = Path(scratch)
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(runtime))
        command = [
            "valgrind",
            "--tool=callgrind",
            f"--callgrind-out-file={scratch}/callgrind.out",
            str(arguments.bench_dir / "first_open"),
            "--iterations",
            str(arguments.rounds),
        ]
        result = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=900, check=False)
        if result.returncode != 0:
            sys.stderr.write(result.stdout + result.stderr)
            sys.exit(f"first_open_instructions: first_open ended with {result.returncode}")

        counts = {}  # (round, menu, drawing) -> profile; round 0 is the cold opening
        for dump in sorted(scratch.glob("callgrind.out.*")):
            profile = callgrind_profile.read(dump)
            match = LABEL.match(profile.description)
            if not match:
                continue
            round_number = int(match.group(2)) if match.group(2) else 0
            drawing = match.group(4) or "owner-drawn"
            counts[(round_number, match.group(3), drawing)] = profile

    if not any(key[0] > 0 for key in counts):
        sys.exit("first_open_instructions: no counts of a round were dumped")
    menus = sorted({key[1] for key in counts})
    print("Instructions of a first opening, popup to first paint (callgrind, offscreen), thousands")
    print(f"{'':<24}{'owner-drawn':>14}{'Qt':>14}{'owner-drawn/Qt':>16}")
    for menu in menus:
        cold = counts.get((0, menu, "owner-drawn"))
        if cold:
            print(f"{menu + ', cold':<24}{cold.total / 1e3:14.0f}")
        for round_number in range(1, arguments.rounds + 1):
            owner = counts.get((round_number, menu, "owner-drawn"))
            qt = counts.get((round_number, menu, "Qt"))
            if not owner or not qt:
                sys.exit(f"first_open_instructions: round {round_number} of {menu} is missing")
            print(f"{menu + ', round ' + str(round_number):<24}{owner.total / 1e3:14.0f}"
                  f"{qt.total / 1e3:14.0f}{owner.total / qt.total:16.2f}")

    last = arguments.rounds
    for menu in menus:
        profile = counts[(last, menu, "owner-drawn")]
        print(f"\n{menu}, owner-drawn, round {last}: top inclusive functions, thousands")
        for title, keep in (("ours", callgrind_profile.is_ours), ("Qt's", callgrind_profile.is_qts)):
            print(f"  {title}:")
            for function in callgrind_profile.top(profile, keep, arguments.top):
                name = callgrind_profile.short_name(function.name)
                print(f"    {function.inclusive / 1e3:9.0f}  {name}")


if __name__ == "__main__":
    main()
