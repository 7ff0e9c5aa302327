// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace corvel {

// What the tray's two D-Bus protocols carry beyond plain values: the StatusNotifierItem's
// images and tooltip, and the menu's layout, property sets and events. Each has its D-Bus
// signature beside it; registerTrayDBusTypes() makes them known to Qt D-Bus.

// (iiay): an ARGB32 image, each pixel four bytes in network order (alpha first).
struct TrayImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using TrayImageList = QList<TrayImage>;  // a(iiay)

// (sa(iiay)ss)
struct TrayToolTip {
    QString iconName;
    TrayImageList images;
    QString title;
    QString description;
};

// (ia{sv}av): an item with its properties and its children, each child itself such an item
// wrapped in a variant.
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// (ia{sv})
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;  // a(ia{sv})

// (ias)
struct MenuItemPropertyNames {
    int id = 0;
    QStringList names;
};
using MenuItemPropertyNamesList = QList<MenuItemPropertyNames>;  // a(ias)

// (isvu)
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;  // a(isvu)

QDBusArgument& operator<<(QDBusArgument& argument, const TrayImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayImage& image);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemPropertyNames& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemPropertyNames& item);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event);

// Once per process, before any of these crosses the bus.
void registerTrayDBusTypes();

}  // namespace corvel

Q_DECLARE_METATYPE(corvel::TrayImage)
Q_DECLARE_METATYPE(corvel::TrayToolTip)
Q_DECLARE_METATYPE(corvel::MenuLayoutItem)
Q_DECLARE_METATYPE(corvel::MenuItemProperties)
Q_DECLARE_METATYPE(corvel::MenuItemPropertyNames)
Q_DECLARE_METATYPE(corvel::MenuEvent)
