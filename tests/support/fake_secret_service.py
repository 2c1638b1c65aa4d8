#!/usr/bin/python3
"""A small Secret Service for the keyring tests, on the session bus it is given.

One collection ("default" alias), plain sessions only, secrets kept in memory and written to
the state file (a JSON list of {"attributes", "label", "secret"}) after every change.

  fake_secret_service.py STATE READY [--locked] [--prompt-seconds N] [--dismiss K]

--locked starts the collection locked (Service.Lock locks it later): reads and writes of its
items then need an unlock prompt, which completes N seconds after it is shown and unlocks the
collection; the first K prompts are dismissed instead. READY is written once the bus name is ours. SIGSTOP and
SIGCONT make it stop answering and resume.
"""

import argparse
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
ROOT = "/org/freedesktop/secrets"
COLLECTION = ROOT + "/collection/login"
SERVICE_IFACE = "org.freedesktop.Secret.Service"
COLLECTION_IFACE = "org.freedesktop.Secret.Collection"
ITEM_IFACE = "org.freedesktop.Secret.Item"
PROMPT_IFACE = "org.freedesktop.Secret.Prompt"
PROPS_IFACE = "org.freedesktop.DBus.Properties"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class NoSuchObject(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.Secret.Error.NoSuchObject"


class Keyring:
    def __init__(self, bus, state, locked, prompt_seconds, dismissals):
        self.bus = bus
        self.state = state
        self.locked = locked
        self.prompt_seconds = prompt_seconds
        self.dismissals = dismissals
        self.items = {}  # path -> Item
        self.next_item = 1
        self.next_prompt = 1
        self.next_session = 1
        self.save()

    def save(self):
        entries = [
            {"attributes": item.attributes, "label": item.label, "secret": item.secret}
            for item in self.items.values()
        ]
        with open(self.state + ".tmp", "w") as out:
            json.dump(entries, out)
        os.replace(self.state + ".tmp", self.state)

    def find(self, attributes):
        return [
            path
            for path, item in self.items.items()
            if all(item.attributes.get(k) == v for k, v in attributes.items())
        ]

    def prompt(self, on_done, dismissed):
        """The path of a prompt that unlocks, runs on_done() and completes with its result
        (with `dismissed`, of the same type, when dismissed); None when the collection is
        not locked, and the caller runs on_done() itself."""
        if not self.locked:
            return None
        path = ROOT + "/prompt/p%d" % self.next_prompt
        self.next_prompt += 1
        Prompt(self, path, on_done, dismissed)
        return path


class Prompt(dbus.service.Object):
    def __init__(self, keyring, path, on_done, dismissed):
        super().__init__(keyring.bus, path)
        self.keyring = keyring
        self.on_done = on_done
        self.dismissed = dismissed
        self.finished = False

    @dbus.service.method(PROMPT_IFACE, in_signature="s")
    def Prompt(self, window_id):
        GLib.timeout_add(int(self.keyring.prompt_seconds * 1000), self.finish)

    @dbus.service.method(PROMPT_IFACE)
    def Dismiss(self):
        self.complete(True, self.dismissed)

    def finish(self):
        if self.keyring.dismissals > 0:
            self.keyring.dismissals -= 1
            self.complete(True, self.dismissed)
        else:
            self.keyring.locked = False
            self.complete(False, self.on_done())
        return False

    def complete(self, dismissed, result):
        if self.finished:
            return
        self.finished = True
        self.Completed(dismissed, result)
        self.remove_from_connection()

    @dbus.service.signal(PROMPT_IFACE, signature="bv")
    def Completed(self, dismissed, result):
        pass


class WithProperties(dbus.service.Object):
    """An object whose D-Bus properties are what properties() returns."""

    @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    def properties(self):
        return {}


class Item(WithProperties):
    def __init__(self, keyring, path, attributes, label, secret):
        super().__init__(keyring.bus, path)
        self.keyring = keyring
        self.path = path
        self.attributes = attributes
        self.label = label
        self.secret = secret

    def properties(self):
        return {
            "Locked": dbus.Boolean(self.keyring.locked),
            "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
            "Label": dbus.String(self.label),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(ITEM_IFACE, out_signature="o")
    def Delete(self):
        def delete():
            del self.keyring.items[self.path]
            self.remove_from_connection()
            self.keyring.save()
            return dbus.String("", variant_level=1)

        prompt = self.keyring.prompt(delete, dbus.String("", variant_level=1))
        if prompt is None:
            delete()
            return dbus.ObjectPath("/")
        return dbus.ObjectPath(prompt)

    @dbus.service.method(ITEM_IFACE, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return secret_struct(session, self.secret)


def secret_struct(session, secret):
    return dbus.Struct(
        (
            dbus.ObjectPath(session),
            dbus.ByteArray(b""),
            dbus.ByteArray(secret.encode("utf-8")),
            dbus.String("text/plain"),
        ),
        signature="oayays",
    )


class Collection(WithProperties):
    # libsecret reaches the default collection through its alias path.
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, keyring):
        super().__init__(keyring.bus, COLLECTION)
        self.add_to_connection(keyring.bus, ROOT + "/aliases/default")
        self.keyring = keyring

    def properties(self):
        return {
            "Items": dbus.Array([dbus.ObjectPath(p) for p in self.keyring.items], signature="o"),
            "Label": dbus.String("Login"),
            "Locked": dbus.Boolean(self.keyring.locked),
            "Created": dbus.UInt64(0),
            "Modified": dbus.UInt64(0),
        }

    @dbus.service.method(COLLECTION_IFACE, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        keyring = self.keyring
        attributes = {str(k): str(v) for k, v in
                      properties.get(ITEM_IFACE + ".Attributes", {}).items()}
        label = str(properties.get(ITEM_IFACE + ".Label", ""))
        value = bytes(secret[2]).decode("utf-8")

        def create():
            existing = keyring.find(attributes) if replace else []
            if existing:
                item = keyring.items[existing[0]]
                item.label = label
                item.secret = value
                path = existing[0]
            else:
                path = COLLECTION + "/i%d" % keyring.next_item
                keyring.next_item += 1
                keyring.items[path] = Item(keyring, path, attributes, label, value)
            keyring.save()
            return dbus.ObjectPath(path, variant_level=1)

        prompt = keyring.prompt(create, dbus.ObjectPath("/", variant_level=1))
        if prompt is None:
            return (create(), dbus.ObjectPath("/"))
        return (dbus.ObjectPath("/"), dbus.ObjectPath(prompt))


class Service(dbus.service.Object):
    def __init__(self, keyring):
        super().__init__(keyring.bus, ROOT)
        self.keyring = keyring

    @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([dbus.ObjectPath(COLLECTION)], signature="o")}

    @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(SERVICE_IFACE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, parameters):
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        path = ROOT + "/session/s%d" % self.keyring.next_session
        self.keyring.next_session += 1
        return (dbus.String("", variant_level=1), dbus.ObjectPath(path))

    @dbus.service.method(SERVICE_IFACE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [dbus.ObjectPath(p) for p in self.keyring.find(dict(attributes))]
        empty = dbus.Array([], signature="o")
        if self.keyring.locked:
            return (empty, dbus.Array(found, signature="o"))
        return (dbus.Array(found, signature="o"), empty)

    @dbus.service.method(SERVICE_IFACE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        def unlocked():
            return dbus.Array([dbus.ObjectPath(o) for o in objects], signature="o",
                              variant_level=1)

        prompt = self.keyring.prompt(
            unlocked, dbus.Array([], signature="o", variant_level=1))
        if prompt is None:
            return (unlocked(), dbus.ObjectPath("/"))
        return (dbus.Array([], signature="o"), dbus.ObjectPath(prompt))

    @dbus.service.method(SERVICE_IFACE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        self.keyring.locked = True
        return (dbus.Array(objects, signature="o"), dbus.ObjectPath("/"))

    @dbus.service.method(SERVICE_IFACE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        secrets = {}
        for path in items:
            item = self.keyring.items.get(str(path))
            if item is not None and not self.keyring.locked:
                secrets[dbus.ObjectPath(path)] = secret_struct(session, item.secret)
        return dbus.Dictionary(secrets, signature="o(oayays)")

    @dbus.service.method(SERVICE_IFACE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        return (dbus.ObjectPath(COLLECTION), dbus.ObjectPath("/"))

    @dbus.service.method(SERVICE_IFACE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION if name == "default" else "/")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("state")
    parser.add_argument("ready")
    parser.add_argument("--locked", action="store_true")
    parser.add_argument("--prompt-seconds", type=float, default=1.0)
    parser.add_argument("--dismiss", type=int, default=0)
    args = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keyring = Keyring(bus, args.state, args.locked, args.prompt_seconds, args.dismiss)
    Service(keyring)
    Collection(keyring)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    with open(args.ready, "w") as out:
        out.write("ready\n")
    loop = GLib.MainLoop()
    # The bus going away (the test ended) ends the service too.
    bus.call_on_disconnection(lambda _: loop.quit())
    loop.run()
    del name


if __name__ == "__main__":
    sys.exit(main())
