// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "ui/menubar/DBusMenuExporter.h"
#include "ui/menubar/TrayDBusTypes.h"

namespace corvel {

// The interface itself: its calls go to the exporter; an id that is not listed is the caller's
// error, as the protocol has it.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

  public:
    // The exporter is both parent and target, so Qt deletes the adaptor along with it and the
    // reference held here never outlives its object.
    explicit DBusMenuAdaptor(DBusMenuExporter& exporter)
        : QDBusAbstractAdaptor(&exporter), exporter_(exporter) {
        // Auto relay pairs signals of identical signature. The exporter's layoutUpdated and this
        // LayoutUpdated differ in case, so the explicit connection carries each layout change to
        // the bus.
        setAutoRelaySignals(false);
        connect(&exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    }

    uint version() const { return 3; }
    QString textDirection() const {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                     : QStringLiteral("ltr");
    }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

  public Q_SLOTS:
    // Qt D-Bus sends the return value as the first output and the non-const reference as the
    // second, so the host receives the revision, then the layout. For an unknown id, refuse has
    // already sent an error reply, which makes Qt drop both.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   corvel::MenuLayoutItem& layout) {
        if (!exporter_.layout(parentId, recursionDepth, propertyNames, layout)) refuse(parentId);
        return exporter_.revision();
    }

    // One walk over a single snapshot of the tree answers the whole request. The result therefore
    // follows menu order, not the order of ids; a repeated id gives one entry and an unknown id
    // gives none. For ids {7, 7, 99} with only 7 listed, the reply holds one entry.
    QList<corvel::MenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                         const QStringList& propertyNames) {
        MenuItemPropertiesList found;
        MenuLayoutItem all;
        exporter_.layout(0, -1, propertyNames, all);
        // No ids asks for every item.
        std::function<void(const MenuLayoutItem&)> collect = [&](const MenuLayoutItem& item) {
            if (ids.isEmpty() || ids.contains(item.id))
                found.append(MenuItemProperties{item.id, item.properties});
            for (const MenuLayoutItem& child : item.children)
                collect(child);
        };
        collect(all);
        return found;
    }

    // The requested name serves as the filter, so the map holds one entry at most. A property the
    // item leaves out comes back as an empty string, because D-Bus has no null value to put in a
    // variant.
    QDBusVariant GetProperty(int id, const QString& name) {
        QVariantMap properties;
        if (!exporter_.properties(id, {name}, properties)) {
            refuse(id);
            // A variant must hold something to be valid on the bus; this 0 is not sent once the
            // error reply has gone out.
            return QDBusVariant(QVariant(0));
        }
        return QDBusVariant(properties.value(name, QString()));
    }

    // Other event kinds return before the id is looked at, so they raise no error even for an id
    // that is not listed.
    void Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/) {
        if (eventId != QLatin1String("clicked")) return;
        if (!exporter_.click(id)) refuse(id);
    }

    // Unlike Event, unknown ids are collected in the reply instead of refused, so one stale id
    // does not stop the remaining clicks.
    QList<int> EventGroup(const QList<corvel::MenuEvent>& events) {
        QList<int> unknown;
        for (const MenuEvent& event : events) {
            if (event.eventId == QLatin1String("clicked") && !exporter_.click(event.id))
                unknown.append(event.id);
        }
        return unknown;
    }

    // The layout is always current: nothing needs updating before a menu opens.
    bool AboutToShow(int id) {
        // The lookup only tests that the id is listed; the properties it fills in are discarded.
        QVariantMap properties;
        if (!exporter_.properties(id, {}, properties)) refuse(id);
        return false;
    }

    // The returned list, the ids that need an update, is the first output and stays empty;
    // idErrors is the second.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        for (int id : ids) {
            QVariantMap properties;
            if (!exporter_.properties(id, {}, properties)) idErrors.append(id);
        }
        return {};
    }

  Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<corvel::MenuItemProperties>& updatedProps,
                                const QList<corvel::MenuItemPropertyNames>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

  private:
    void refuse(int id) { exporter_.refuse(id); }

    DBusMenuExporter& exporter_;
};

}  // namespace corvel
