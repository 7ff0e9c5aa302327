// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPoint>
#include <QString>

#include "ui/menubar/TrayDBusTypes.h"

namespace corvel {

// The tray icon as a StatusNotifierItem (org.kde.StatusNotifierItem), the tray protocol of
// Plasma, GNOME's AppIndicator extension, waybar, Xfce and LXQt. It owns the bus name
// "org.kde.StatusNotifierItem-PID-1" with the item at /StatusNotifierItem and registers with the
// StatusNotifierWatcher, again each time a watcher comes up (a panel that starts late or
// restarts), so the host shows the icon within a moment. It registers once the watcher has a
// host: a bar that is watcher and host in one (waybar) loses an item registered between its
// watcher coming up and its host listening. Clicks arrive as signals with the
// position the host gives (screen coordinates on X11 hosts, where a host gives any).
class StatusNotifierItem : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* interfaceName = "org.kde.StatusNotifierItem";
    static constexpr const char* objectPath = "/StatusNotifierItem";
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

    // `menuPath`: where the item's com.canonical.dbusmenu menu is on the same connection.
    StatusNotifierItem(QDBusConnection connection, const QString& menuPath,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether the item is on the bus (with its own name, or at least its object).
    bool exported() const { return exported_; }
    // The name the watcher was given; the connection's unique name when the well-known one
    // could not be had.
    QString serviceName() const { return serviceName_; }
    // Whether a watcher has accepted the item and not gone since.
    bool registered() const { return registered_; }

    // The icon by name (looked up in the icon theme by the host, empty: none) and in pixels.
    void setIcon(const QString& name, const TrayImageList& pixmaps);
    void setToolTip(const QString& title, const QString& description);

    // What the host reads.
    QString iconName() const { return iconName_; }
    const TrayImageList& iconPixmaps() const { return pixmaps_; }
    TrayToolTip toolTip() const;
    QDBusObjectPath menu() const { return menu_; }

  Q_SIGNALS:
    // A click (Activate), the middle click (SecondaryActivate) and the host's request for a
    // menu it does not draw itself (ContextMenu), each on a later turn than the call.
    void activated(QPoint position);
    void secondaryActivated(QPoint position);
    void contextMenuRequested(QPoint position);
    // A host that can lend its activation token (Plasma) sends one before it activates.
    void activationTokenProvided(const QString& token);
    void registeredChanged(bool registered);

    // For the adaptor: the properties the host should read again.
    void iconChanged();
    void toolTipChanged();

  private Q_SLOTS:
    // The watcher's StatusNotifierHostRegistered.
    void hostRegistered();

  private:
    // A watcher came up: the item registers now if it has a host, else once one registers.
    void registerWithWatcher();
    void sendRegistration();
    void setRegistered(bool registered);

    QDBusConnection connection_;
    QString serviceName_;
    QDBusObjectPath menu_;
    bool exported_ = false;
    bool ownsName_ = false;
    bool registered_ = false;
    bool registering_ = false;
    // Counts the watchers seen, so that an answer of one that has gone counts for nothing.
    unsigned watcherRound_ = 0;
    QString iconName_;
    TrayImageList pixmaps_;
    QString toolTipTitle_;
    QString toolTipText_;
};

}  // namespace corvel
