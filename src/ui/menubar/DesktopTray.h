// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QColor>

#include "platform/Signal.h"
#include "ui/menubar/TrayMark.h"

namespace corvel {

// What the desktop tells of its tray, followed while the program runs: whether a tray shows
// icons now (one can come up after the program, at login, or go with its panel), which kind it
// is, whether that host draws a symbolic icon in its own colour, the colour scheme the desktop
// prefers and the colours an XEmbed tray announces (which tell an icon what its panel looks
// like), and whether the windows can be minimised (where a window without a tray goes when
// closed). Tests set them.
class DesktopTray {
  public:
    virtual ~DesktopTray() = default;

    virtual bool available() const = 0;
    // The kind of tray the icon goes to now: a StatusNotifierItem host when a watcher with a
    // host is on the session bus, else an XEmbed tray.
    virtual TrayMark::Host host() const { return TrayMark::Host::xembed; }
    // Whether the StatusNotifierItem host draws the named symbolic icon in its panel's colour;
    // one that does not shows the icon's file as it is.
    virtual bool hostRecolours() const { return false; }
    // None until the desktop has said, or when it cannot say.
    virtual std::optional<TrayMark::Scheme> colourScheme() const = 0;
    // The icon colour an XEmbed tray announces (_NET_SYSTEM_TRAY_COLORS); none when it announces
    // none or the tray is no XEmbed tray.
    virtual std::optional<QColor> announcedForeground() const { return std::nullopt; }
    // Whether the window manager keeps a minimised window where the user finds it again (a task
    // bar, a dock); tiling compositors have no minimising.
    virtual bool canMinimise() const { return true; }

    // After any answer changed.
    Signal<> changed;
};

}  // namespace corvel
