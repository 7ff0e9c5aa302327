// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include "ui/menubar/DesktopTray.h"

namespace corvel {

// The desktop's tray as this session shows it. A StatusNotifierItem host is there while a
// StatusNotifierWatcher is on the session bus and says a host has registered with it; an XEmbed
// tray while a window owns the X server's tray selection. Both are followed without polling:
// the bus for the watcher's name and its host signals, the X server for a tray's MANAGER
// announcement and the end of the tray's window, so a tray that comes or goes is noticed at
// once. Which program hosts the items is read from the bus (the owners of the watcher's and the
// hosts' names), which tells whether it recolours symbolic icons. The colour scheme is the
// desktop portal's "org.freedesktop.appearance" setting, read once without waiting and then
// followed. Everything happens on the main thread.
class SystemDesktopTray : public QObject, public DesktopTray, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit SystemDesktopTray(QDBusConnection bus = QDBusConnection::sessionBus());
    ~SystemDesktopTray() override;

    bool available() const override { return statusNotifierHost_ || xembedTray_; }
    TrayMark::Host host() const override;
    bool hostRecolours() const override { return recolours_; }
    std::optional<TrayMark::Scheme> colourScheme() const override { return scheme_; }
    std::optional<QColor> announcedForeground() const override;
    bool canMinimise() const override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    // The programs known to draw a symbolic icon in their panel's colour, by process name.
    static bool recolouringHost(const QString& processName);

  private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);
    void hostsChanged();

  private:
    // On a later turn, after Qt has seen the same event.
    void scheduleRecheck();
    // Asks again (a tray may have come or gone) and tells when an answer changed.
    void recheck();
    void update(bool statusNotifierHost, bool recolours, bool xembedTray);
    // Asked once, as the program starts, waiting for the answer.
    bool watcherHasHost() const;
    bool readRecolours() const;
    // Follows the end of the tray's window now showing (its DestroyNotify).
    void watchTrayWindow();
    void readScheme();
    void setScheme(std::optional<TrayMark::Scheme> scheme);

    QDBusConnection bus_;
    bool statusNotifierHost_ = false;
    bool xembedTray_ = false;
    bool recolours_ = false;
    bool recheckScheduled_ = false;
    std::optional<TrayMark::Scheme> scheme_;
    // The X server's atoms and the tray's window (xcb ids); 0 where there is none.
    std::uint32_t manager_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t trayWindow_ = 0;
};

}  // namespace corvel
