#!/usr/bin/env python3
"""The gallery of the menus: runs the two gallery programs at each pixel density on the offscreen
platform, then writes one index.html that shows, per menu, iconbench beside plainbench at each
density.

    gallery_page.py --icons build/gallery-icons --plain build/gallery-plain --out build/gallery

With --check, the pictures are also checked: every menu either program lists at any density
has a non-empty PNG in every folder, and a menu is wider at a higher density. Without --out,
--check works in a temporary folder that it removes.
"""
import argparse
import html
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("iconbench", "plainbench")
DPIS = (96, 120, 144)


def run(executables, out, runtime):
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    for executable in executables:
        for dpi in DPIS:
            env["QT_FONT_DPI"] = str(dpi)
            result = subprocess.run([executable, out], env=env, capture_output=True, text=True)
            sys.stdout.write(result.stdout)
            if result.returncode != 0:
                sys.stderr.write(result.stderr)
                sys.exit(f"{executable} at {dpi} DPI failed ({result.returncode})")


def read_menus(out):
    """The menus in order, each with the captions that lead to it, over all six runs."""
    menus = {}
    for program in PROGRAMS:
        for dpi in DPIS:
            path = os.path.join(out, program, str(dpi), "menus.txt")
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8") as listing:
                for line in listing:
                    name, _, where = line.rstrip("\n").partition("\t")
                    menus.setdefault(name, where)
    return menus


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check(out, menus):
    problems = []
    if not menus:
        problems.append("no menu listed")
    for name in menus:
        for program in PROGRAMS:
            widths = []
            for dpi in DPIS:
                path = os.path.join(out, program, str(dpi), name + ".png")
                size = png_size(path) if os.path.exists(path) else None
                if not size or os.path.getsize(path) == 0:
                    problems.append(f"{program}/{dpi}/{name}.png missing, empty or not a PNG")
                else:
                    widths.append(size[0])
            if len(widths) == len(DPIS) and not widths[0] < widths[-1]:
                problems.append(f"{program}/{name}: not wider at {DPIS[-1]} DPI: {widths}")
    for problem in problems:
        print("FAIL:", problem)
    return not problems


def write_page(out, menus):
    rows = []
    for name, where in menus.items():
        rows.append(f'<h2 id="{html.escape(name)}">{html.escape(where)} '
                    f'<small>({html.escape(name)})</small></h2>')
        rows.append("<table><tr>")
        for dpi in DPIS:
            for program in PROGRAMS:
                rel = f"{program}/{dpi}/{name}.png"
                if os.path.exists(os.path.join(out, rel)):
                    cell = f'<img src="{html.escape(rel)}" alt="{html.escape(where)}">'
                else:
                    cell = "<em>not shown</em>"
                rows.append(f"<td><figure>{cell}<figcaption>{program}, {dpi} DPI"
                            "</figcaption></figure></td>")
        rows.append("</tr></table>")
    index = "\n".join(f'<li><a href="#{html.escape(n)}">{html.escape(w)}</a></li>'
                      for n, w in menus.items())
    page = f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Menu gallery</title>
<style>
body {{ font-family: sans-serif; margin: 1em 2em; }}
table {{ border-collapse: collapse; }}
td {{ vertical-align: top; padding: 0 1em 1em 0; }}
figure {{ margin: 0; }}
figcaption {{ font-size: small; color: #555; }}
h2 small {{ font-weight: normal; color: #777; }}
</style></head><body>
<h1>Menu gallery</h1>
<p>Every drop-down menu and submenu that can be shown, as the offscreen platform draws it with
DejaVu Sans in the Fusion look: iconbench beside plainbench at {", ".join(map(str, DPIS))} DPI.</p>
<ul>
{index}
</ul>
{chr(10).join(rows)}
</body></html>
"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as file:
        file.write(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--icons", required=True, help="the gallery program with the image list")
    parser.add_argument("--plain", required=True, help="the gallery program without it")
    parser.add_argument("--out", help="the output folder (emptied first)")
    parser.add_argument("--check", action="store_true", help="check the pictures")
    args = parser.parse_args()
    if not args.out and not args.check:
        parser.error("--out is needed without --check")

    start = time.monotonic()
    temporary = None if args.out else tempfile.mkdtemp(prefix="gallery-")
    out = os.path.abspath(args.out or temporary)
    try:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        runtime = tempfile.mkdtemp(prefix="gallery-runtime-")
        try:
            run([args.icons, args.plain], out, runtime)
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
        menus = read_menus(out)
        write_page(out, menus)
        print(f"{len(menus)} menus, {os.path.join(out, 'index.html')}, "
              f"{time.monotonic() - start:.1f} s")
        if args.check and not check(out, menus):
            return 1
        return 0
    finally:
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
