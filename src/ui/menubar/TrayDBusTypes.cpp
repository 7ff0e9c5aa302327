// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/TrayDBusTypes.h"

#include <QDBusMetaType>

namespace corvel {

// Writes and reads the tray's structures as D-Bus arguments, each pair of operators passing the
// same fields in the same order, because the wire carries no field names. The members' own types
// settle the signature: two ints and a byte array here give (iiay), and a list of such images goes
// out as an array of them. Qt D-Bus finds these operators for values held in a QVariant through
// registerTrayDBusTypes(). The menu layout is the one recursive type, so its children travel
// inside variants.
QDBusArgument& operator<<(QDBusArgument& argument, const TrayImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.images << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.images >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

// A D-Bus signature cannot contain itself, so the variant is what lets the tree nest. Writing a
// wrapped child comes back to this operator: item 0 with one child 5 goes out as (0, {...},
// [variant (5, {...}, [])]).
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is named up front, so an item without children still sends an empty array
    // with the signature av.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // Children are appended below, so a reused item must first lose those it had.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A child arrives as the argument it was sent as, unless it was sent from this process.
        const QVariant value = child.variant();
        if (value.canConvert<QDBusArgument>()) {
            MenuLayoutItem parsed;
            // The same operator reads the child, one level of the tree per call.
            value.value<QDBusArgument>() >> parsed;
            item.children.append(parsed);
        } else {
            // A value that does not convert gives a default item with id 0 and no children, which
            // is appended all the same.
            item.children.append(value.value<MenuLayoutItem>());
        }
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemPropertyNames& item) {
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemPropertyNames& item) {
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event) {
    argument.beginStructure();
    // The data stays wrapped in its variant, so the signature is (isvu) whatever type the event
    // carries.
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void registerTrayDBusTypes() {
    // A function-local static is initialised once, even when several threads call at the same
    // time, so later calls register nothing again.
    static const bool registered = [] {
        qDBusRegisterMetaType<TrayImage>();
        qDBusRegisterMetaType<TrayImageList>();
        qDBusRegisterMetaType<TrayToolTip>();
        qDBusRegisterMetaType<MenuLayoutItem>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuItemPropertyNames>();
        qDBusRegisterMetaType<MenuItemPropertyNamesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
        return true;
    }();
    (void)registered;
}

}  // namespace corvel
