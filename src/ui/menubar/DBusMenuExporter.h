// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "ui/menubar/TrayDBusTypes.h"
#include "ui/menubar/TrayMenu.h"

namespace corvel {

// Serves a TrayMenu over D-Bus as com.canonical.dbusmenu, the menu a StatusNotifierItem host
// shows as the icon's context menu. The layout is read from the menu at every request, so it is
// always the current one in the current language; every change of it bumps the revision and
// says so (LayoutUpdated). A click on an item runs it on the next turn of the loop, after the
// host has had its answer.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT

  public:
    static constexpr const char* interfaceName = "com.canonical.dbusmenu";
    static constexpr const char* objectPath = "/MenuBar";

    DBusMenuExporter(TrayMenu& menu, QDBusConnection connection, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Whether the menu's object is on the bus.
    bool exported() const { return exported_; }
    uint revision() const { return revision_; }

    // What the protocol asks; null or false for an id that is not listed now.
    bool layout(int parentId, int depth, const QStringList& names, MenuLayoutItem& out) const;
    bool properties(int id, const QStringList& names, QVariantMap& out) const;
    bool click(int id);
    // Answers the call being served with the protocol's error for an id that is not listed.
    void refuse(int id);

    // An item's properties as the protocol names them; only those that differ from the
    // protocol's defaults. Labels mark their mnemonic with '_', so a literal one is doubled.
    static QVariantMap propertiesOf(const TrayMenu::Item& item);
    static QString escapedLabel(const QString& label);

  Q_SIGNALS:
    void layoutUpdated(uint revision, int parent);

  private:
    TrayMenu& menu_;
    QDBusConnection connection_;
    bool exported_ = false;
    uint revision_ = 1;
};

}  // namespace corvel
