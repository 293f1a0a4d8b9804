#!/usr/bin/env python3
"""Runs a command on a display of its own with an AT-SPI bus, as a desktop with a screen reader has
it: Xvfb, a private session bus with the accessibility bus on it, and Qt's bridge forced on
(atspi_session), the command on Qt's xcb platform. Everything it started is stopped when the
command ends; the exit code is the command's.

    with_atspi.py COMMAND [ARGUMENT...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import AtspiSession  # noqa: E402

TIMEOUT = 300


def main():
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} COMMAND [ARGUMENT...]")
    session = AtspiSession()
    try:
        return subprocess.run(sys.argv[1:], env=session.env, stdin=subprocess.DEVNULL,
                              timeout=TIMEOUT).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
