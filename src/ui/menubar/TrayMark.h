// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include "ui/menubar/TrayDBusTypes.h"

namespace corvel {

// How the tray icon is drawn so that it shows on any panel, light or dark, active or paused.
class TrayMark {
  public:
    // Which kind of tray shows the icon.
    enum class Host {
        // A StatusNotifierItem host: it loads a named icon from the theme, or shows our pixels.
        statusNotifier,
        // An XEmbed tray: it shows our pixels as they are, on its own background.
        xembed,
    };
    enum class Variant {
        // The installed symbolic icon, drawn by the host in its panel's colour.
        symbolic,
        light,
        dark,
        // A light mark edged in dark: legible on a panel of any colour, for hosts whose panel
        // cannot be seen.
        outlined,
    };
    // The colour scheme the desktop prefers for its applications.
    enum class Scheme { noPreference, dark, light };

    // What the desktop tells of the tray, each part unknown when absent.
    struct Surroundings {
        Host host = Host::xembed;
        // The icon colour an XEmbed tray announces (_NET_SYSTEM_TRAY_COLORS).
        std::optional<QColor> announcedForeground;
        // The panel's colour behind the icon, as read from the screen.
        std::optional<QColor> panelBackground;
        // XDG_CURRENT_DESKTOP.
        std::string_view currentDesktop;
        // What the desktop says of its colour scheme.
        std::optional<Scheme> scheme;
        // Whether the StatusNotifierItem host recolours a symbolic icon.
        bool hostRecolours = false;
    };

    // The theme names of the installed symbolic icons, active and paused.
    static constexpr const char* symbolicName = "corvel-symbolic";
    static constexpr const char* pausedSymbolicName = "corvel-paused-symbolic";
    // How strongly the paused mark is drawn: fainter than the active one, yet at least 3:1
    // against a light or dark panel (the light and dark marks as opaque greys of that strength).
    static constexpr qreal pausedOpacity = 0.6;
    // The outlined mark's dark edge while paused: stronger than its core, as on a light panel
    // the edge is what shows, and a host that scales the pixels to its own size blurs it.
    static constexpr qreal pausedEdgeOpacity = 0.85;
    // The sizes a StatusNotifierItem host is offered, in pixels. A host that scales the largest
    // to its own size (waybar) does it smoothly from no more than twice that.
    static constexpr int pixmapSizes[] = {16, 22, 24, 32};

    // For a StatusNotifierItem host, symbolic where it recolours the icon and outlined where
    // it shows it as it is (its panel is out of sight). For an XEmbed tray, the light mark when
    // the tray announces a light icon colour, else when the panel behind the icon is dark,
    // else by the desktop (markIsLight).
    static Variant choose(const Surroundings& around, const QPalette& palette);

    // The fallback when nothing is known of the panel itself, judged by what the desktop says.
    // GNOME's shell draws its top bar dark unless the desktop asks for light (its light style)
    // and GNOME Classic draws it light unless asked for dark. Elsewhere panels follow the
    // preferred scheme, and without one the desktop's palette.
    static bool markIsLight(const Surroundings& around, const QPalette& palette);

    // The mark in white or black on a 20-point square, faint while `disabled`.
    static QImage image(bool light, bool disabled, qreal devicePixelRatio = 2.0);
    // A variant's pixels (the symbolic one as outlined) on a square of `pixels`.
    static QImage image(Variant variant, bool disabled, int pixels);

    // The icon for an XEmbed tray: the light or dark mark.
    static QIcon icon(Variant variant, bool disabled);
    // The name a StatusNotifierItem host looks up, or none where it would not recolour it.
    static QString iconName(Variant variant, bool disabled);
    // The pixels a StatusNotifierItem host is offered, in every size it may want.
    static TrayImageList pixmaps(Variant variant, bool disabled);

    // The colour most of `image` shows (the panel around a thin mark); none for an empty image.
    static std::optional<QColor> dominantColour(const QImage& image);
    // The contrast ratio of two colours by their relative luminance (1 to 21).
    static double contrast(const QColor& a, const QColor& b);
};

}  // namespace corvel
