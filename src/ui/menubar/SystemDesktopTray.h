#pragma once

#include <cstdint>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QDBusVariant>
#include <QObject>

#include "ui/menubar/DesktopTray.h"

namespace corvel {

// The desktop's tray as this session shows it. Available while a StatusNotifierItem watcher is
// on the session bus or an XEmbed tray owns its selection on the X server; both are watched (the
// bus for the watcher's name, the X server for a tray's MANAGER announcement and the end of the
// tray's window), so a tray that comes or goes is noticed at once, without polling. The colour
// scheme is the desktop portal's "org.freedesktop.appearance" setting, read once without waiting
// and then followed. Everything happens on the main thread.
class SystemDesktopTray : public QObject, public DesktopTray, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    SystemDesktopTray();
    ~SystemDesktopTray() override;

    bool available() const override { return available_; }
    TrayMark::Host host() const override;
    std::optional<TrayMark::Scheme> colourScheme() const override { return scheme_; }
    std::optional<QColor> announcedForeground() const override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    // On a later turn, after Qt has seen the same event.
    void scheduleRecheck();
    // Asks again (a tray may have come or gone) and tells when the answer changed.
    void recheck();
    // Follows the end of the tray's window now showing (its DestroyNotify).
    void watchTrayWindow();
    void readScheme();
    void setScheme(std::optional<TrayMark::Scheme> scheme);

    bool available_ = false;
    std::optional<TrayMark::Scheme> scheme_;
    // The X server's atoms and the tray's window (xcb ids); 0 where there is none.
    std::uint32_t manager_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t trayWindow_ = 0;
};

}  // namespace corvel
