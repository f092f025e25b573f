#!/usr/bin/python3
"""A desktop notification server for the tests, on the test's private session bus.

Owns org.freedesktop.Notifications and answers Notify, GetCapabilities, GetServerInformation
and CloseNotification as a desktop's server does. Prints "ready" once the name is owned, then
one JSON line per Notify call: {"call": "Notify", "id", "summary", "body", "actions"}.
A line "invoke <id> <action>" on standard input emits ActionInvoked for that notification, as
a click on its button does, and then NotificationClosed.
"""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


def report(record):
    print(json.dumps(record), flush=True)


class Server(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.next_id = 0

    @dbus.service.method(SERVICE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        self.next_id += 1
        report(
            {
                "call": "Notify",
                "id": self.next_id,
                "app": str(app_name),
                "summary": str(summary),
                "body": str(body),
                "actions": [str(a) for a in actions],
            }
        )
        return dbus.UInt32(self.next_id)

    @dbus.service.method(SERVICE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return dbus.Array(["actions", "body"], signature="s")

    @dbus.service.method(SERVICE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-notifications", "pellix tests", "1.0", "1.2")

    @dbus.service.method(SERVICE, in_signature="u", out_signature="")
    def CloseNotification(self, id):
        self.NotificationClosed(id, dbus.UInt32(3))

    @dbus.service.signal(SERVICE, signature="us")
    def ActionInvoked(self, id, action_key):
        pass

    @dbus.service.signal(SERVICE, signature="uu")
    def NotificationClosed(self, id, reason):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = Server(bus)
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    report("ready")

    def on_input(source, condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if len(words) == 3 and words[0] == "invoke":
            id = dbus.UInt32(int(words[1]))
            server.ActionInvoked(id, words[2])
            server.NotificationClosed(id, dbus.UInt32(2))
            report({"invoked": int(words[1]), "action": words[2]})
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()
    del name


if __name__ == "__main__":
    main()
