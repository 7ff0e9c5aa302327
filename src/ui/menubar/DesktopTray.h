#pragma once

#include <optional>

#include <QColor>

#include "platform/Signal.h"
#include "ui/menubar/TrayMark.h"

namespace corvel {

// What the desktop tells of its tray, followed while the program runs: whether a tray shows
// icons now (one can come up after the program, at login, or go with its panel), and the
// colour scheme the desktop prefers and the colours the tray announces, which tell an XEmbed
// icon what its panel looks like. Tests set them.
class DesktopTray {
  public:
    virtual ~DesktopTray() = default;

    virtual bool available() const = 0;
    // The kind of tray the icon goes to now: a StatusNotifierItem host when one is on the
    // session bus, else an XEmbed tray.
    virtual TrayMark::Host host() const { return TrayMark::Host::xembed; }
    // None until the desktop has said, or when it cannot say.
    virtual std::optional<TrayMark::Scheme> colourScheme() const = 0;
    // The icon colour an XEmbed tray announces (_NET_SYSTEM_TRAY_COLORS); none when it announces
    // none or the tray is no XEmbed tray.
    virtual std::optional<QColor> announcedForeground() const { return std::nullopt; }

    // After either answer changed.
    Signal<> changed;
};

}  // namespace corvel
