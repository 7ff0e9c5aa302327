#pragma once

#include <memory>
#include <optional>

#include "ui/menubar/DesktopTray.h"

namespace corvel {

class SystemDesktopTrayWatch;

// The desktop's tray as this session shows it. Available while a StatusNotifierItem watcher is
// on the session bus or an XEmbed tray owns its selection on the X server; both are watched (the
// bus for the watcher's name, the X server for a tray's MANAGER announcement and the end of the
// tray's window), so a tray that comes or goes is noticed at once, without polling. The colour
// scheme is the desktop portal's "org.freedesktop.appearance" setting, read once without waiting
// and then followed.
class SystemDesktopTray : public DesktopTray {
  public:
    SystemDesktopTray();
    ~SystemDesktopTray() override;
    SystemDesktopTray(const SystemDesktopTray&) = delete;
    SystemDesktopTray& operator=(const SystemDesktopTray&) = delete;

    bool available() const override { return available_; }
    std::optional<TrayMark::Scheme> colourScheme() const override { return scheme_; }
    std::optional<QColor> announcedForeground() const override;

  private:
    friend class SystemDesktopTrayWatch;

    // Asks again (a tray may have come or gone) and tells when the answer changed.
    void recheck();
    void setScheme(std::optional<TrayMark::Scheme> scheme);

    bool available_ = false;
    std::optional<TrayMark::Scheme> scheme_;
    std::unique_ptr<SystemDesktopTrayWatch> watch_;
};

}  // namespace corvel
