"""A virtual keyboard and pointer on a wlroots compositor, for end-to-end tests on Wayland.

There is no input device on a headless compositor, so the seat has no keyboard or pointer unless a
client creates one through zwp_virtual_keyboard_v1 and zwlr_virtual_pointer_v1. Command-line tools
(wtype) create their keyboard for one command and drop it at exit, and the seat loses its keyboard
capability with it; the devices here live as long as the test's connection, so a program started
after them sees a seat with a keyboard and a pointer from its start.

The client talks to libwayland-client through ctypes: no binding or protocol header is needed. The
protocols' requests are described below by hand (name, signature) in their order in the protocol.
"""

import ctypes
import ctypes.util
import os
import time


class _Message(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("signature", ctypes.c_char_p),
                ("types", ctypes.c_void_p)]


class _Interface(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("version", ctypes.c_int),
                ("method_count", ctypes.c_int), ("methods", ctypes.POINTER(_Message)),
                ("event_count", ctypes.c_int), ("events", ctypes.POINTER(_Message))]


class _Argument(ctypes.Union):
    _fields_ = [("i", ctypes.c_int32), ("u", ctypes.c_uint32), ("s", ctypes.c_char_p),
                ("o", ctypes.c_void_p), ("h", ctypes.c_int32)]


# The type tables are all NULL: libwayland needs them only to read events, and these interfaces
# have none; a new object's interface is given with the request that creates it.
_NULL_TYPES = (ctypes.c_void_p * 8)()


def _interface(name, version, requests):
    messages = (_Message * len(requests))(
        *[_Message(n.encode(), s.encode(), ctypes.cast(_NULL_TYPES, ctypes.c_void_p))
          for n, s in requests])
    interface = _Interface(name.encode(), version, len(requests), messages, 0, None)
    interface._keep = messages
    return interface


_VIRTUAL_KEYBOARD_MANAGER = _interface("zwp_virtual_keyboard_manager_v1", 1,
                                       [("create_virtual_keyboard", "on")])
_VIRTUAL_KEYBOARD = _interface("zwp_virtual_keyboard_v1", 1,
                               [("keymap", "uhu"), ("key", "uuu"), ("modifiers", "uuuu"),
                                ("destroy", "")])
_VIRTUAL_POINTER_MANAGER = _interface("zwlr_virtual_pointer_manager_v1", 1,
                                      [("create_virtual_pointer", "?on"), ("destroy", "")])
_VIRTUAL_POINTER = _interface("zwlr_virtual_pointer_v1", 1,
                              [("motion", "uff"), ("motion_absolute", "uuuuu"),
                               ("button", "uuu"), ("axis", "uuf"), ("frame", ""),
                               ("axis_source", "u"), ("axis_stop", "uu"),
                               ("axis_discrete", "uufi"), ("destroy", "")])

_GLOBAL = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32,
                           ctypes.c_char_p, ctypes.c_uint32)
_GLOBAL_REMOVE = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32)


class _RegistryListener(ctypes.Structure):
    _fields_ = [("global_", _GLOBAL), ("global_remove", _GLOBAL_REMOVE)]


class _RuleNames(ctypes.Structure):
    _fields_ = [("rules", ctypes.c_char_p), ("model", ctypes.c_char_p),
                ("layout", ctypes.c_char_p), ("variant", ctypes.c_char_p),
                ("options", ctypes.c_char_p)]


def _wayland():
    lib = ctypes.CDLL(ctypes.util.find_library("wayland-client") or "libwayland-client.so.0")
    lib.wl_display_connect.restype = ctypes.c_void_p
    lib.wl_display_connect.argtypes = [ctypes.c_char_p]
    lib.wl_display_disconnect.argtypes = [ctypes.c_void_p]
    lib.wl_display_roundtrip.argtypes = [ctypes.c_void_p]
    lib.wl_display_flush.argtypes = [ctypes.c_void_p]
    lib.wl_proxy_marshal_array_flags.restype = ctypes.c_void_p
    lib.wl_proxy_marshal_array_flags.argtypes = [
        ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
        ctypes.POINTER(_Argument)]
    lib.wl_proxy_add_listener.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    lib.wl_proxy_destroy.argtypes = [ctypes.c_void_p]
    return lib


def _xkb():
    lib = ctypes.CDLL(ctypes.util.find_library("xkbcommon") or "libxkbcommon.so.0")
    lib.xkb_context_new.restype = ctypes.c_void_p
    lib.xkb_context_new.argtypes = [ctypes.c_int]
    lib.xkb_context_unref.argtypes = [ctypes.c_void_p]
    lib.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    lib.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(_RuleNames),
                                              ctypes.c_int]
    lib.xkb_keymap_unref.argtypes = [ctypes.c_void_p]
    lib.xkb_keymap_get_as_string.restype = ctypes.c_void_p  # freed with free()
    lib.xkb_keymap_get_as_string.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.xkb_keymap_min_keycode.restype = ctypes.c_uint32
    lib.xkb_keymap_min_keycode.argtypes = [ctypes.c_void_p]
    lib.xkb_keymap_max_keycode.restype = ctypes.c_uint32
    lib.xkb_keymap_max_keycode.argtypes = [ctypes.c_void_p]
    lib.xkb_keymap_key_get_syms_by_level.restype = ctypes.c_int
    lib.xkb_keymap_key_get_syms_by_level.argtypes = [
        ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32,
        ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
    lib.xkb_keysym_from_name.restype = ctypes.c_uint32
    lib.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
    lib.xkb_state_new.restype = ctypes.c_void_p
    lib.xkb_state_new.argtypes = [ctypes.c_void_p]
    lib.xkb_state_unref.argtypes = [ctypes.c_void_p]
    lib.xkb_state_update_key.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int]
    lib.xkb_state_serialize_mods.restype = ctypes.c_uint32
    lib.xkb_state_serialize_mods.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.xkb_state_serialize_layout.restype = ctypes.c_uint32
    lib.xkb_state_serialize_layout.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return lib


_MODIFIER_ALIASES = {"ctrl": "Control_L", "control": "Control_L", "alt": "Alt_L",
                     "shift": "Shift_L", "super": "Super_L", "altgr": "ISO_Level3_Shift"}
_EVDEV_OFFSET = 8  # an XKB keycode is the evdev code plus 8
_BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT


class _Keymap:
    """An XKB keymap compiled from rule names, its text, the key that carries each keysym, and
    the keyboard's state (its modifiers), which a virtual keyboard reports itself."""

    def __init__(self, layout):
        xkb = _xkb()
        context = xkb.xkb_context_new(0)
        if not context:
            raise AssertionError("xkb_context_new failed")
        names = _RuleNames(b"evdev", b"pc105", layout.encode(), b"", b"")
        keymap = xkb.xkb_keymap_new_from_names(context, ctypes.byref(names), 0)
        if not keymap:
            xkb.xkb_context_unref(context)
            raise AssertionError(f"no XKB keymap for layout {layout!r}")
        try:
            text = xkb.xkb_keymap_get_as_string(keymap, 1)
            self.text = ctypes.string_at(text)
            ctypes.CDLL(None).free(ctypes.c_void_p(text))
            # The first key that has the keysym, unshifted or shifted, in the first group.
            self._codes = {}
            syms = ctypes.POINTER(ctypes.c_uint32)()
            for code in range(xkb.xkb_keymap_min_keycode(keymap),
                              xkb.xkb_keymap_max_keycode(keymap) + 1):
                for level in (0, 1):
                    count = xkb.xkb_keymap_key_get_syms_by_level(keymap, code, 0, level,
                                                                 ctypes.byref(syms))
                    for index in range(count):
                        self._codes.setdefault((syms[index], level), code)
            self._xkb = xkb
            self._state = xkb.xkb_state_new(keymap)
        finally:
            xkb.xkb_keymap_unref(keymap)  # the state keeps its own reference
            xkb.xkb_context_unref(context)

    def press(self, code, pressed):
        """Updates the state with a key of evdev code `code`; returns the modifiers as the
        modifiers request gives them: (depressed, latched, locked, group)."""
        self._xkb.xkb_state_update_key(self._state, code + _EVDEV_OFFSET, 1 if pressed else 0)
        mods = [self._xkb.xkb_state_serialize_mods(self._state, component) for component in (1, 2, 4)]
        return (*mods, self._xkb.xkb_state_serialize_layout(self._state, 0x80))

    def close(self):
        if self._state:
            self._xkb.xkb_state_unref(self._state)
            self._state = None

    def code(self, name):
        """The evdev code of the key with keysym `name` (an X keysym name or ctrl/alt/shift), or
        of the key with X keycode `name` when it is a number, as xdotool takes it."""
        if name.isdigit():
            return int(name) - _EVDEV_OFFSET
        name = _MODIFIER_ALIASES.get(name.lower(), name)
        keysym = self._xkb.xkb_keysym_from_name(name.encode(), 0)
        if not keysym:
            keysym = self._xkb.xkb_keysym_from_name(name.encode(), 1)  # case-insensitive
        for level in (0, 1):
            if (keysym, level) in self._codes:
                return self._codes[(keysym, level)] - _EVDEV_OFFSET
        raise AssertionError(f"no key for {name!r} in the keymap")


class VirtualInput:
    """A keyboard and a pointer on the compositor at `display` (a socket path or name, with the
    environment's XDG_RUNTIME_DIR), made by this process; they end when it closes."""

    def __init__(self, display, layout="us"):
        self._wl = _wayland()
        self._display = self._wl.wl_display_connect(display.encode())
        if not self._display:
            raise AssertionError(f"cannot connect to the Wayland display {display}")
        self._globals = {}
        self._keyboard = self._pointer = None
        self._modifiers = (0, 0, 0, 0)
        self.keymap = None
        try:
            self._bind_globals()
            self.keymap = _Keymap(layout)
            self._keyboard = self._create(self._keyboard_manager, _VIRTUAL_KEYBOARD)
            self._send_keymap()
            self._pointer = self._create(self._pointer_manager, _VIRTUAL_POINTER)
            self._roundtrip()
        except BaseException:
            self.close()
            raise

    def _request(self, proxy, opcode, interface=None, args=(), version=1, flags=0):
        array = (_Argument * max(1, len(args)))(*args)
        return self._wl.wl_proxy_marshal_array_flags(
            proxy, opcode, ctypes.byref(interface) if interface is not None else None, version,
            flags, array)

    def _roundtrip(self):
        if self._wl.wl_display_roundtrip(self._display) < 0:
            raise AssertionError("the Wayland connection failed")

    def _bind_globals(self):
        registry_interface = _Interface.in_dll(self._wl, "wl_registry_interface")
        self._seat_interface = _Interface.in_dll(self._wl, "wl_seat_interface")
        registry = self._request(self._display, 1, registry_interface, [_Argument(o=None)])

        def announced(_data, _registry, name, interface, version):
            self._globals.setdefault(interface.decode(), (name, version))

        self._listener = _RegistryListener(_GLOBAL(announced), _GLOBAL_REMOVE(lambda *a: None))
        self._wl.wl_proxy_add_listener(registry, ctypes.byref(self._listener), None)
        self._roundtrip()
        self._registry = registry
        missing = [name for name in ("wl_seat", _VIRTUAL_KEYBOARD_MANAGER.name.decode(),
                                     _VIRTUAL_POINTER_MANAGER.name.decode())
                   if name not in self._globals]
        if missing:
            raise AssertionError("the compositor lacks " + ", ".join(missing))
        self._seat = self._bind(registry, "wl_seat", self._seat_interface)
        self._keyboard_manager = self._bind(registry, "zwp_virtual_keyboard_manager_v1",
                                            _VIRTUAL_KEYBOARD_MANAGER)
        self._pointer_manager = self._bind(registry, "zwlr_virtual_pointer_manager_v1",
                                           _VIRTUAL_POINTER_MANAGER)

    def _bind(self, registry, name, interface):
        number, _version = self._globals[name]
        return self._request(registry, 0, interface,
                             [_Argument(u=number), _Argument(s=interface.name),
                              _Argument(u=1), _Argument(o=None)])

    def _create(self, manager, interface):
        return self._request(manager, 0, interface, [_Argument(o=self._seat), _Argument(o=None)])

    def set_layout(self, layout):
        """Replaces the keyboard's keymap with one of layout `layout`; no key may be held."""
        old = self.keymap
        self.keymap = _Keymap(layout)
        self._modifiers = (0, 0, 0, 0)
        old.close()
        self._send_keymap()

    def _send_keymap(self):
        data = self.keymap.text + b"\0"
        fd = os.memfd_create("keymap")
        try:
            os.write(fd, data)
            self._request(self._keyboard, 0, args=[_Argument(u=1), _Argument(h=fd),
                                                   _Argument(u=len(data))])
            self._roundtrip()  # the fd is sent by then
        finally:
            os.close(fd)

    @staticmethod
    def _time():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    # Keyboard.

    def key_code(self, code, pressed):
        # wlroots passes a virtual keyboard's keys on without tracking its modifiers: the
        # client sends them after every key that may change them.
        self._request(self._keyboard, 1, args=[_Argument(u=self._time()), _Argument(u=code),
                                               _Argument(u=1 if pressed else 0)])
        modifiers = self.keymap.press(code, pressed)
        if modifiers != self._modifiers:
            self._modifiers = modifiers
            self._request(self._keyboard, 2, args=[_Argument(u=value) for value in modifiers])
        self._roundtrip()

    def xdotool(self, *args, delay=0.02):
        """The keyboard commands of xdotool's command line: key COMBO..., keydown KEY, keyup KEY
        and sleep SECONDS, so that the X11 tests' key sequences run here as they are."""
        command = None
        for arg in args:
            if arg in ("key", "keydown", "keyup", "sleep"):
                command = arg
            elif command == "sleep":
                time.sleep(float(arg))
            elif command == "key":
                self.key(arg, delay=delay)
            elif command in ("keydown", "keyup"):
                self.key_code(self.keymap.code(arg), command == "keydown")
                time.sleep(delay)
            else:
                raise AssertionError(f"not a keyboard command of xdotool: {args}")

    def key(self, *combos, delay=0.02):
        """Presses and releases each combination in turn, "ctrl+s" or "Escape" as xdotool
        takes them (X keysym names; ctrl, alt, shift for the left modifier keys)."""
        for combo in combos:
            codes = [self.keymap.code(name) for name in combo.split("+")]
            for code in codes:
                self.key_code(code, True)
                time.sleep(delay)
            for code in reversed(codes):
                self.key_code(code, False)
                time.sleep(delay)

    # Pointer.

    def move(self, x, y, extent):
        """Puts the pointer at (x, y) of the layout, in logical pixels; `extent` is the layout's
        (width, height)."""
        self._request(self._pointer, 1, args=[_Argument(u=self._time()), _Argument(u=x),
                                              _Argument(u=y), _Argument(u=extent[0]),
                                              _Argument(u=extent[1])])
        self._request(self._pointer, 4)
        self._roundtrip()

    def button(self, pressed, button=1):
        self._request(self._pointer, 2, args=[_Argument(u=self._time()),
                                              _Argument(u=_BUTTONS[button]),
                                              _Argument(u=1 if pressed else 0)])
        self._request(self._pointer, 4)
        self._roundtrip()

    def click(self, x, y, extent, button=1):
        self.move(x, y, extent)
        self.button(True, button)
        time.sleep(0.02)
        self.button(False, button)

    def close(self):
        if not self._display:
            return
        for proxy, opcode in ((self._keyboard, 3), (self._pointer, 8)):
            if proxy:
                self._request(proxy, opcode, flags=1)  # destroy
        self._keyboard = self._pointer = None
        if self.keymap:
            self.keymap.close()
        self._wl.wl_display_flush(self._display)
        self._wl.wl_display_disconnect(self._display)
        self._display = None
