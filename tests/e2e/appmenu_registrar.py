"""A global-menu registrar, as KDE Plasma, Unity and the appmenu plugins of XFCE, MATE and Budgie
put on the session bus: it owns com.canonical.AppMenu.Registrar and prints a line for every
window that a program registers ("RegisterWindow <window> <menu path> <sender>"). It prints
"ready" once it owns the name. Run it with /usr/bin/python3 and the session's environment."""

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "com.canonical.AppMenu.Registrar"


class Registrar(dbus.service.Object):
    @dbus.service.method(NAME, in_signature="uo", sender_keyword="sender")
    def RegisterWindow(self, window, path, sender=None):
        print(f"RegisterWindow {window} {path} {sender}", flush=True)

    @dbus.service.method(NAME, in_signature="u")
    def UnregisterWindow(self, window):
        print(f"UnregisterWindow {window}", flush=True)

    @dbus.service.method(NAME, in_signature="u", out_signature="so")
    def GetMenuForWindow(self, window):
        return ("", "/")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    Registrar(bus, "/com/canonical/AppMenu/Registrar")
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
