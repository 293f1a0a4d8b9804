#!/usr/bin/env python3
"""Runs a command under Qt's GTK platform theme with a GTK theme (GTK's dark Adwaita unless told
otherwise), as a desktop in dark mode or in high contrast has it, while Qt itself stays on whatever
platform the environment names (offscreen in the tests):

    gtk_theme.py [--theme NAME] COMMAND [ARGUMENT...]     (NAME: Adwaita:dark, HighContrast,
                                                           HighContrastInverse, ...)

The theme plugin calls gtk_init, which ends the process when it cannot open a display, on any Qt
platform. So the command gets an Xvfb of its own (a free display picked with -displayfd), used by
GTK only, which stops when the command ends, and an empty configuration folder, so that no
settings of the user's (gtk-3.0/settings.ini) reach GTK. The exit code is the command's.

gallery_page.py runs its dark and high-contrast pictures in a theme_session() too.
"""
import contextlib
import os
import select
import subprocess
import sys
import tempfile
import time

XVFB_TIMEOUT = 30

# What the theme reads, and what keeps GTK from reaching anything of the machine's session: no
# Wayland display to prefer over the Xvfb, no accessibility bus, no dconf, and no session bus (the
# socket named does not exist, so that libdbus does not launch a bus that outlives the run).
DARK_THEME = "Adwaita:dark"
THEME_ENVIRONMENT = {
    "QT_QPA_PLATFORMTHEME": "gtk3",
    "GDK_BACKEND": "x11",
    "NO_AT_BRIDGE": "1",
    "GSETTINGS_BACKEND": "memory",
}


@contextlib.contextmanager
def xvfb_display():
    """An Xvfb on a free display for the block's length; yields its name, ":N"."""
    read_end, write_end = os.pipe()
    try:
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        os.close(read_end)
        os.close(write_end)
        raise RuntimeError("no Xvfb (Debian's package xvfb) for GTK's display") from None
    os.close(write_end)
    try:
        text = b""
        deadline = time.monotonic() + XVFB_TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                raise RuntimeError("Xvfb did not report its display")
            if select.select([read_end], [], [], remaining)[0]:
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RuntimeError("Xvfb closed -displayfd without a display")
                text += chunk
        os.close(read_end)
        read_end = -1
        yield ":" + text.decode().strip()
    finally:
        if read_end >= 0:
            os.close(read_end)
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


@contextlib.contextmanager
def theme_session(base=None, theme=DARK_THEME):
    """For the block's length, `base` (the process's own environment by default) with the GTK
    theme `theme`, its display and its configuration folder."""
    env = dict(os.environ if base is None else base)
    env.pop("WAYLAND_DISPLAY", None)
    env.update(THEME_ENVIRONMENT, GTK_THEME=theme)
    runtime = env.get("XDG_RUNTIME_DIR") or tempfile.gettempdir()
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(runtime, "no-bus")
    with tempfile.TemporaryDirectory(prefix="gtk-theme-") as config, xvfb_display() as display:
        env["XDG_CONFIG_HOME"] = config
        env["DISPLAY"] = display
        yield env


def main():
    command, theme = sys.argv[1:], DARK_THEME
    if command[:1] == ["--theme"] and len(command) >= 2:
        theme, command = command[1], command[2:]
    if not command:
        sys.exit(f"usage: {sys.argv[0]} [--theme NAME] COMMAND [ARGUMENT...]")
    try:
        with theme_session(theme=theme) as env:
            return subprocess.run(command, env=env).returncode
    except RuntimeError as error:
        print(f"gtk_theme: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
