#!/usr/bin/python3
"""Stands in for a desktop's portal backend, which cannot run here.

Owns org.freedesktop.portal.Desktop on the test's private session bus and answers the
GlobalShortcuts calls pellix-desktop makes (the `version` property, CreateSession,
ListShortcuts, BindShortcuts) as the portal does: each call returns a request object whose
Response signal carries the result. The user's confirmation in the desktop's dialog is taken
as given. Shortcuts once bound stay known for later sessions, as a desktop remembers them.

Prints "ready" once the name is owned, then one JSON line per call. A line "press" on
standard input emits Activated for the quick entry shortcut in every session that bound it.
"""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.GlobalShortcuts"


def report(record):
    print(json.dumps(record), flush=True)


def caller_part(sender):
    return str(sender)[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.known = {}  # shortcut id -> properties, across sessions
        self.bound_sessions = set()

    def answer(self, sender, options, results):
        path = "%s/request/%s/%s" % (PATH, caller_part(sender), options["handle_token"])
        request = Request(self.bus, path)

        def respond():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.idle_add(respond)
        return dbus.ObjectPath(path)

    def listed(self):
        return dbus.Array(
            [
                dbus.Struct((id, dbus.Dictionary(props, signature="sv")))
                for id, props in self.known.items()
            ],
            signature="(sa{sv})",
        )

    @dbus.service.method(
        "org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v"
    )
    def Get(self, interface, name):
        if interface == INTERFACE and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException(
            "no such property", name="org.freedesktop.DBus.Error.InvalidArgs"
        )

    @dbus.service.method(
        INTERFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender"
    )
    def CreateSession(self, options, sender=None):
        session = "%s/session/%s/%s" % (
            PATH,
            caller_part(sender),
            options["session_handle_token"],
        )
        report({"call": "CreateSession", "session": session})
        return self.answer(sender, options, {"session_handle": dbus.ObjectPath(session)})

    @dbus.service.method(
        INTERFACE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender"
    )
    def ListShortcuts(self, session, options, sender=None):
        report({"call": "ListShortcuts", "known": list(self.known)})
        return self.answer(sender, options, {"shortcuts": self.listed()})

    @dbus.service.method(
        INTERFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender"
    )
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        asked = []
        for id, props in shortcuts:
            trigger = str(props.get("preferred_trigger", ""))
            asked.append({"id": str(id), "trigger": trigger})
            self.known[str(id)] = {
                "description": props.get("description", ""),
                "trigger_description": trigger,
            }
        self.bound_sessions.add(str(session))
        report({"call": "BindShortcuts", "shortcuts": asked})
        return self.answer(sender, options, {"shortcuts": self.listed()})

    @dbus.service.signal(INTERFACE, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    report("ready")

    def on_input(source, condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "press":
            for session in portal.bound_sessions:
                portal.Activated(
                    dbus.ObjectPath(session),
                    "quick-entry",
                    dbus.UInt64(0),
                    dbus.Dictionary({"activation_token": "portal-token"}, signature="sv"),
                )
            report({"pressed": sorted(portal.bound_sessions)})
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()
    del name


if __name__ == "__main__":
    main()
