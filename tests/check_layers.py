#!/usr/bin/env python3
"""The code's rooms and the order they are read in, as docs/design.md gives them: each folder of
app/ includes only the folders before it, images/ nothing of app/, and menu/ nothing of app/,
images/ or Qt. Prints every include that breaks the order and exits 1 if there is one.

    check_layers.py SOURCE_DIR
"""
import os
import re
import sys

APP_ORDER = ["bar", "binding", "keys", "accessibility", "window", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def problems(root, room):
    found = []
    for folder, _, files in os.walk(os.path.join(root, room)):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root)
            parts = relative.split(os.sep)
            with open(path, encoding="utf-8") as source:
                includes = INCLUDE.findall(source.read())
            for kind, target in includes:
                if parts[0] == "menu" and (target.startswith(("app/", "images/"))
                                           or (kind == "<" and target.startswith("Q"))):
                    found.append(f"{relative}: {target} (menu/ is plain C++ with no Qt)")
                elif parts[0] == "images" and target.startswith("app/"):
                    found.append(f"{relative}: {target} (images/ is read before app/)")
                elif parts[0] == "app" and len(parts) > 2 and target.startswith("app/"):
                    mine, theirs = parts[1], target.split("/")[1]
                    if theirs != mine and (mine not in APP_ORDER or theirs not in APP_ORDER
                                           or APP_ORDER.index(theirs) > APP_ORDER.index(mine)):
                        found.append(f"{relative}: {target} (app/{mine} comes before "
                                     f"app/{theirs}: {' < '.join(APP_ORDER)})")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} SOURCE_DIR")
    root = sys.argv[1]
    found = [p for room in ("app", "images", "menu") for p in problems(root, room)]
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
