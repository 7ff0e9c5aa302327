# SPDX-License-Identifier: GPL-3.0-or-later
"""The tray as its host sees it, over the session bus: the StatusNotifierWatcher's items, an
item's properties and its com.canonical.dbusmenu menu (layout and events), through busctl."""

import json

WATCHER = ("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
           "org.kde.StatusNotifierWatcher")
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"


def _busctl(session, *args, check=True):
    # "--" ends busctl's options: an argument such as -1 (a whole layout) is not one.
    result = session.run(["busctl", "--user", "--json=short", "--", *args], timeout=5,
                         check=check)
    if result.returncode != 0:
        return None
    return json.loads(result.stdout) if result.stdout.strip() else {}


def name_has_owner(session, name):
    reply = _busctl(session, "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "NameHasOwner", "s", name, check=False)
    return bool(reply and reply["data"][0])


def watcher_present(session):
    return name_has_owner(session, WATCHER[0])


def registered_items(session):
    """The items the watcher lists ("service/path" or "service"), [] without a watcher."""
    if not watcher_present(session):
        return []
    reply = _busctl(session, "get-property", *WATCHER, "RegisteredStatusNotifierItems",
                    check=False)
    return list(reply["data"]) if reply else []


def host_registered(session):
    if not watcher_present(session):
        return False
    reply = _busctl(session, "get-property", *WATCHER, "IsStatusNotifierHostRegistered",
                    check=False)
    return bool(reply and reply["data"])


def own_item(session, pid):
    """The item a program of this process id puts on the bus ("service/path"), whether or not
    a watcher lists it (an XEmbed tray's program keeps its item and menu there too)."""
    service = f"org.kde.StatusNotifierItem-{pid}-1"
    return f"{service}/StatusNotifierItem" if name_has_owner(session, service) else None


def split_item(item):
    """A watcher entry as (service, object path)."""
    if "/" in item:
        index = item.index("/")
        return item[:index], item[index:]
    return item, "/StatusNotifierItem"


def item_property(session, item, name):
    service, path = split_item(item)
    reply = _busctl(session, "get-property", service, path, ITEM_INTERFACE, name, check=False)
    return reply["data"] if reply else None


def activate(session, item, x, y, method="Activate"):
    """What a host sends on a click: Activate (left), ContextMenu (right, for hosts that let the
    item show its own menu), SecondaryActivate (middle)."""
    service, path = split_item(item)
    _busctl(session, "call", service, path, ITEM_INTERFACE, method, "ii", str(x), str(y))


class MenuItem:
    def __init__(self, node):
        self.id, props, children = node
        self.props = {key: value["data"] for key, value in props.items()}
        self.children = [MenuItem(child["data"]) for child in children]

    @property
    def label(self):
        return self.props.get("label", "").replace("_", "")

    @property
    def visible(self):
        return self.props.get("visible", True)

    @property
    def separator(self):
        return self.props.get("type") == "separator"

    def walk(self):
        for child in self.children:
            yield child
            yield from child.walk()

    def find(self, label):
        for item in self.walk():
            if item.label == label:
                return item
        return None

    def describe(self, depth=0):
        lines = []
        for child in self.children:
            mark = ""
            if child.props.get("toggle-type"):
                mark = f" [{child.props.get('toggle-type')} {child.props.get('toggle-state')}]"
            text = "----" if child.separator else child.label
            lines.append("  " * depth + text + mark)
            lines.extend(child.describe(depth + 1))
        return lines


def menu(session, item):
    """The item's menu as its host reads it (GetLayout of the whole tree), or None."""
    service, _ = split_item(item)
    path = item_property(session, item, "Menu")
    if not path or path == "/NO_DBUSMENU":
        return None
    reply = _busctl(session, "call", service, path, MENU_INTERFACE, "GetLayout", "iias", "0",
                    "-1", "0", check=False)
    if not reply:
        return None
    _revision, root = reply["data"]
    return MenuItem(root)


def menu_event(session, item, menu_id, event="clicked"):
    """What the host sends when the user picks a menu item."""
    service, _ = split_item(item)
    path = item_property(session, item, "Menu")
    _busctl(session, "call", service, path, MENU_INTERFACE, "Event", "isvu", str(menu_id),
            event, "i", "0", "0")
