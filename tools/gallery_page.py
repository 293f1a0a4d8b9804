#!/usr/bin/env python3
"""The gallery of the menus: runs the two gallery programs at each pixel density on the offscreen
platform, then writes one index.html that shows, per menu, iconbench beside plainbench at each
density. Both programs also draw Document > Text View, and the Project menu with its greyed
Reopen highlighted, under Qt's GTK platform theme with GTK's dark Adwaita, HighContrast and
HighContrastInverse (gtk_theme.py), for themes.html, which index.html links.

    gallery_page.py --icons build/gallery-icons --plain build/gallery-plain --out build/gallery

With --check, the pictures are also checked: every menu either program lists at any density
has a non-empty PNG in every folder, a menu is wider at a higher density, and every themed
picture of both programs is there, dark where its theme is. Without --out, --check works in a temporary folder that it
removes.
"""
import argparse
import collections
import html
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import gtk_theme

PROGRAMS = ("iconbench", "plainbench")
DPIS = (96, 120, 144)
# (folder, GTK theme, what it is called, whether it is dark)
THEMES = (("dark", "Adwaita:dark", "dark Adwaita", True),
          ("high-contrast", "HighContrast", "HighContrast", False),
          ("high-contrast-inverse", "HighContrastInverse", "HighContrastInverse", True))
# (menu, the row highlighted in it, or None)
THEMED_MENUS = (("Textviewmode1", None), ("File1", "Reopenproject1"))
THEMED_DPI = 96


def run_one(argv, env, what):
    result = subprocess.run(argv, env=env, capture_output=True, text=True)
    sys.stdout.write(result.stdout)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"{argv[0]} {what} failed ({result.returncode})")


def run(executables, out, runtime):
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    for executable in executables:
        for dpi in DPIS:
            env["QT_FONT_DPI"] = str(dpi)
            run_one([executable, out], env, f"at {dpi} DPI")


def run_themed(executables, out, runtime):
    """The themed menus of both programs into out/<theme folder>/<program>/<dpi>/. Qt stays
    offscreen; each theme's GTK gets a display of its own."""
    base = dict(os.environ)
    base.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime, QT_FONT_DPI=str(THEMED_DPI))
    for folder, theme, _, _ in THEMES:
        try:
            with gtk_theme.theme_session(base, theme) as env:
                for executable in executables:
                    for menu, row in THEMED_MENUS:
                        run_one([executable, os.path.join(out, folder), menu]
                                + ([row] if row else []), env, f"under {theme}")
        except RuntimeError as error:
            sys.exit(f"{theme} gallery: {error}")


def themed_picture(folder, program, menu):
    return f"{folder}/{program}/{THEMED_DPI}/{menu}.png"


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


def png_pixels(path):
    """(width, height, rows of RGB triples) of an 8-bit RGB or RGBA PNG, as Qt writes a grab."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"a PNG of depth {depth}, colour type {colour}: not read here")
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(b"".join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))
                line[x] = (line[x] + near[2]) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


def ground_lightness(path):
    """The lightness (0 to 255, as Qt's QColor::lightness) of the colour most pixels have: the
    menu's ground."""
    _, _, rows = png_pixels(path)
    counts = collections.Counter(pixel for row in rows for pixel in row)
    ground = counts.most_common(1)[0][0]
    return (max(ground) + min(ground)) // 2


def check_themed(out):
    problems = []
    for folder, _, _, dark in THEMES:
        for program in PROGRAMS:
            for menu, _ in THEMED_MENUS:
                rel = themed_picture(folder, program, menu)
                path = os.path.join(out, rel)
                size = png_size(path) if os.path.exists(path) else None
                if not size or min(size) == 0:
                    problems.append(f"{rel} missing, empty or not a PNG")
                    continue
                # Nearer black than a third of the way to white, as tst_everyrow's dark run asks.
                lightness = ground_lightness(path)
                if (lightness < 85) != dark:
                    problems.append(f"{rel}: ground lightness {lightness}, "
                                    f"{'not ' if dark else ''}dark: is Qt's GTK platform theme "
                                    "there?")
    return problems


def check(out, menus):
    problems = check_themed(out)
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
<p>Under dark and high-contrast desktop themes: <a href="themes.html">Document &gt; Text View
and the Project menu with a greyed row highlighted</a>.</p>
<ul>
{index}
</ul>
{chr(10).join(rows)}
</body></html>
"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as file:
        file.write(page)


def write_themes_page(out, menus):
    sections = []
    for folder, theme, called, _ in THEMES:
        for menu, row in THEMED_MENUS:
            where = html.escape(menus.get(menu, menu))
            lit = ", the greyed Reopen highlighted" if row else ""
            cells = "".join(
                f'<td><figure><img src="{html.escape(themed_picture(folder, program, menu))}" '
                f'alt="{where}, {html.escape(called)}">'
                f"<figcaption>{program}, {THEMED_DPI} DPI</figcaption></figure></td>"
                for program in PROGRAMS)
            sections.append(f"<h2>{where}{lit}, {html.escape(called)} "
                            f"<small>(<code>GTK_THEME={html.escape(theme)}</code>)</small></h2>"
                            f"<table><tr>{cells}</tr></table>")
    page = f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Menu gallery, themes</title>
<style>
body {{ font-family: sans-serif; margin: 1em 2em; background: #777; color: #fff; }}
a {{ color: #cef; }}
td {{ vertical-align: top; padding: 0 1em 1em 0; }}
figure {{ margin: 0; }}
figcaption {{ font-size: small; }}
h2 small {{ font-weight: normal; }}
</style></head><body>
<h1>The menus under dark and high-contrast themes</h1>
<p>Under Qt's GTK platform theme (<code>QT_QPA_PLATFORMTHEME=gtk3</code>) with each GTK theme,
drawn on the offscreen platform with DejaVu Sans in the Fusion look.
<a href="index.html">Every menu, light</a>.</p>
{chr(10).join(sections)}
</body></html>
"""
    with open(os.path.join(out, "themes.html"), "w", encoding="utf-8") as file:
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
            run_themed([args.icons, args.plain], out, runtime)
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
        menus = read_menus(out)
        write_page(out, menus)
        write_themes_page(out, menus)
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
