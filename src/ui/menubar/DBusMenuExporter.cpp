// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/DBusMenuExporter.h"

#include <functional>

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTimer>

#include "ui/menubar/DBusMenuAdaptor.h"

namespace corvel {
namespace {

// The subtree of `item` down to `depth` levels (-1: all of it).
MenuLayoutItem layoutOf(int id, const QVariantMap& properties,
                        const std::vector<TrayMenu::Item>& children, int depth,
                        const QStringList& names) {
    // Takes the map by value, so erasing leaves the caller's properties whole. An empty list of
    // names means no filter.
    auto filtered = [&names](QVariantMap all) {
        if (names.isEmpty()) return all;
        for (auto it = all.begin(); it != all.end();) {
            // erase already returns the next iterator, which is why the loop header does not
            // advance.
            it = names.contains(it.key()) ? std::next(it) : all.erase(it);
        }
        return all;
    };
    MenuLayoutItem layout{id, filtered(properties), {}};
    if (depth == 0) return layout;
    for (const TrayMenu::Item& child : children) {
        // A negative depth is passed on unchanged and the recursion ends at the leaves. A depth of
        // 2 gives children 1 and grandchildren 0, so the grandchildren appear without children of
        // their own.
        layout.children.append(layoutOf(child.id, DBusMenuExporter::propertiesOf(child),
                                        child.children, depth < 0 ? depth : depth - 1, names));
    }
    return layout;
}

// The root is not a TrayMenu::Item, so propertiesOf cannot describe it; it is marked the way a
// submenu is.
QVariantMap rootProperties() {
    return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
}

}  // namespace

DBusMenuExporter::DBusMenuExporter(TrayMenu& menu, QDBusConnection connection, QObject* parent)
    : QObject(parent), menu_(menu), connection_(std::move(connection)) {
    // The types and the adaptor come before registerObject, so the object is complete once hosts
    // can call it. The adaptor is owned by this object as its QObject child.
    registerTrayDBusTypes();
    new DBusMenuAdaptor(*this);
    connect(&menu_, &TrayMenu::layoutChanged, this, [this] {
        // Counted up before the signal, so a host that answers it with GetLayout never gets a
        // revision older than the one announced. The first change announces 2; parent 0 has the
        // host reread from the root.
        ++revision_;
        Q_EMIT layoutUpdated(revision_, 0);
    });
    if (connection_.isConnected()) {
        exported_ = connection_.registerObject(QString::fromLatin1(objectPath), this,
                                               QDBusConnection::ExportAdaptors);
    }
}

DBusMenuExporter::~DBusMenuExporter() {
    // Unregisters only what this object registered: if the path was already taken, exported_ is
    // false and the other object stays.
    if (exported_) connection_.unregisterObject(QString::fromLatin1(objectPath));
}

bool DBusMenuExporter::layout(int parentId, int depth, const QStringList& names,
                              MenuLayoutItem& out) const {
    // Must stay alive until the end: find returns a pointer into this list.
    const std::vector<TrayMenu::Item> items = menu_.items();
    if (parentId == TrayMenu::root) {
        out = layoutOf(TrayMenu::root, rootProperties(), items, depth, names);
        return true;
    }
    const TrayMenu::Item* item = TrayMenu::find(items, parentId);
    if (item == nullptr) return false;
    out = layoutOf(item->id, propertiesOf(*item), item->children, depth, names);
    return true;
}

bool DBusMenuExporter::properties(int id, const QStringList& names, QVariantMap& out) const {
    MenuLayoutItem item;
    // Depth 0 skips building the children. On failure out is left untouched.
    if (!layout(id, 0, names, item)) return false;
    out = item.properties;
    return true;
}

bool DBusMenuExporter::click(int id) {
    const std::vector<TrayMenu::Item> items = menu_.items();
    const TrayMenu::Item* item = TrayMenu::find(items, id);
    // Only the id goes into the delayed call, since the item dies with this local list. With this
    // object as the timer's context, a pending click is dropped if the exporter is destroyed
    // first.
    if (item == nullptr) return false;
    // The host gets its answer first: a command may open a window or end the program.
    QTimer::singleShot(0, this, [this, id] { menu_.activate(id); });
    return true;
}

void DBusMenuExporter::refuse(int id) {
    // Qt D-Bus tells the call's context to the object its adaptor serves.
    if (calledFromDBus()) {
        // Also marks the call as answered, so the slot's return value is not sent as a second
        // reply.
        sendErrorReply(QStringLiteral("com.canonical.dbusmenu.UnknownId"),
                       QStringLiteral("No menu item with id %1").arg(id));
    }
}

QString DBusMenuExporter::escapedLabel(const QString& label) {
    QString escaped = label;
    // "my_file" becomes "my__file", which the host shows with one underscore.
    return escaped.replace(QLatin1Char('_'), QStringLiteral("__"));
}

QVariantMap DBusMenuExporter::propertiesOf(const TrayMenu::Item& item) {
    using Kind = TrayMenu::Kind;
    if (item.kind == Kind::separator)
        return {{QStringLiteral("type"), QStringLiteral("separator")}};
    QVariantMap properties{{QStringLiteral("label"), escapedLabel(item.label)}};
    // An item of kind label is sent as disabled whatever its own enabled flag says.
    if (!item.enabled || item.kind == Kind::label)
        properties.insert(QStringLiteral("enabled"), false);
    if (item.kind == Kind::checkmark || item.kind == Kind::radio) {
        properties.insert(QStringLiteral("toggle-type"), item.kind == Kind::checkmark
                                                             ? QStringLiteral("checkmark")
                                                             : QStringLiteral("radio"));
        properties.insert(QStringLiteral("toggle-state"), item.checked ? 1 : 0);
    }
    if (item.kind == Kind::submenu)
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return properties;
}

}  // namespace corvel
