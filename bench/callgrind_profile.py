"""Reads a callgrind output file: instructions per function, self and inclusive.

The file is read directly rather than through callgrind_annotate, whose listing stops at a
threshold and prefixes names with their files. Names are demangled by callgrind itself.
"""

import re
from dataclasses import dataclass, field

_NAME = re.compile(r"^\((\d+)\)(?: (.*))?$")
# Names callgrind gives to deeper levels of a recursion ("f'2"): nested in "f", never matched.
_RECURSION_LEVEL = re.compile(r"'\d+$")


@dataclass
class Function:
    name: str
    objects: set = field(default_factory=set)  # shared objects or the executable
    files: set = field(default_factory=set)  # source files
    self_cost: int = 0
    call_cost: int = 0  # instructions of the calls it makes, recursion into itself left out
    calls: int = 0  # how many times it was called
    callees: dict = field(default_factory=dict)  # name -> instructions of the calls to it

    @property
    def inclusive(self):
        return self.self_cost + self.call_cost


@dataclass
class Profile:
    command: str = ""
    description: str = ""  # "desc: Trigger: ..." of a dump: its label
    total: int = 0
    functions: dict = field(default_factory=dict)  # name -> Function

    def matching(self, pattern):
        """Functions whose demangled name matches the regular expression from its start."""
        expression = re.compile(pattern)
        return [
            f
            for name, f in self.functions.items()
            if expression.match(name) and not _RECURSION_LEVEL.search(name)
        ]


def _resolve(table, text):
    match = _NAME.match(text)
    if not match:
        return text
    if match.group(2) is not None:
        table[match.group(1)] = match.group(2)
        return match.group(2)
    return table[match.group(1)]


def _cost(line):
    # "position cost...": positions may be relative (+n, -n) or "*"; one event (Ir) is assumed
    # first.
    parts = line.split()
    return int(parts[1]) if len(parts) > 1 else 0


def read(path):
    profile = Profile()
    names, files, objects = {}, {}, {}
    current = None
    current_object = current_file = ""
    pending_call = None  # (callee name, count) of a "calls=" line: the next line is its cost
    callee = None
    events = None
    with open(path, encoding="utf-8", errors="replace") as stream:
        for raw in stream:
            line = raw.rstrip("\n")
            if not line:
                continue
            head = line[0]
            if head.isdigit() or head in "+-*":
                if current is None:
                    continue
                cost = _cost(line)
                if pending_call is not None:
                    name, count = pending_call
                    pending_call = None
                    target = profile.functions.setdefault(name, Function(name))
                    target.calls += count
                    if name != current.name:
                        current.call_cost += cost
                        current.callees[name] = current.callees.get(name, 0) + cost
                else:
                    current.self_cost += cost
                continue
            key, _, value = line.partition("=")
            if key == "fn":
                name = _resolve(names, value)
                current = profile.functions.setdefault(name, Function(name))
                if current_object:
                    current.objects.add(current_object)
                if current_file:
                    current.files.add(current_file)
            elif key == "ob":
                current_object = _resolve(objects, value)
            elif key == "fl":
                current_file = _resolve(files, value)
            elif key in ("fi", "fe"):
                _resolve(files, value)
            elif key in ("cfi", "cfl"):
                _resolve(files, value)
            elif key == "cob":
                _resolve(objects, value)
            elif key == "cfn":
                callee = _resolve(names, value)
            elif key == "calls":
                pending_call = (callee, int(value.split()[0]))
            elif line.startswith("events:"):
                events = line.split()[1:]
                if events[0] != "Ir":
                    raise ValueError(f"{path}: the first event is {events[0]}, not Ir")
            elif line.startswith("totals:") or line.startswith("summary:"):
                profile.total = int(line.split()[1])
            elif line.startswith("cmd:"):
                profile.command = line[4:].strip()
            elif line.startswith("desc: Trigger:"):
                profile.description = line[len("desc: Trigger:") :].strip()
    return profile


OUR_NAMESPACES = ("menu::", "app::", "images::")
# Frames that only pass an event or a call on: they top every inclusive list and say nothing.
_DISPATCH = re.compile(
    r"^(0x[0-9a-f]+$|main$|\(below main\)|std::_Function_handler<.*>::_M_invoke|"
    r"QtPrivate::QFunctorSlotObject<|QtPrivate::QSlotObjectBase::|"
    r"([\w:]+::)?(event|eventFilter|notify|notifyInternal2|notify_helper|exec|processEvents|"
    r"sendEvent|sendSpontaneousEvent|sendPostedEvents|doActivate|activate|run)\(|"
    r"\w+Private::(sendThrough\w+|processWindowSystemEvent|sendWindowSystemEvents|"
    r"\w*[dD]ispatch\w*)\(|"
    r"QWindowSystemInterface::sendWindowSystemEvents|QEventLoop::|QEventDispatcher|"
    r"QPAEventDispatcherGlib|QGuiApplicationPrivate::processExposeEvent|g_main_)"
)


def is_ours(function):
    return function.name.startswith(OUR_NAMESPACES)


def is_qts(function):
    return any("libQt6" in name for name in function.objects)


def top(profile, keep, count):
    """The functions `keep` selects with the most inclusive instructions, dispatch frames and
    deeper recursion levels left out."""
    chosen = (
        f
        for f in profile.functions.values()
        if keep(f) and not _DISPATCH.match(f.name) and not _RECURSION_LEVEL.search(f.name)
    )
    return sorted(chosen, key=lambda f: -f.inclusive)[:count]


def short_name(name, width=110):
    return name if len(name) <= width else name[: width - 3] + "..."
