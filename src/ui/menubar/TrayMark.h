#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>

namespace corvel {

// How the tray icon is drawn so that it shows on any panel, light or dark.
class TrayMark {
  public:
    // Which kind of tray shows the icon.
    enum class Host {
        // A StatusNotifierItem host: it draws a named symbolic icon in the panel's own colour.
        statusNotifier,
        // An XEmbed tray: it shows our pixels as they are, on its own background.
        xembed,
    };
    enum class Variant { symbolic, light, dark };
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
    };

    // The theme name of the installed symbolic icon.
    static constexpr const char* symbolicName = "corvel-symbolic";

    // Symbolic for a StatusNotifierItem host. For an XEmbed tray, the light mark when the tray
    // announces a light icon colour, else when the panel behind the icon is dark, else by the
    // desktop (markIsLight).
    static Variant choose(const Surroundings& around, const QPalette& palette);

    // The fallback when nothing is known of the panel itself, judged by what the desktop says.
    // GNOME's shell draws its top bar dark unless the desktop asks for light (its light style)
    // and GNOME Classic draws it light unless asked for dark. Elsewhere panels follow the
    // preferred scheme, and without one the desktop's palette.
    static bool markIsLight(const Surroundings& around, const QPalette& palette);

    // The mark in white or black, faint while `disabled`.
    static QImage image(bool light, bool disabled, qreal devicePixelRatio = 2.0);

    // The icon of a variant. The symbolic one names the installed icon, with the mark chosen by
    // markIsLight as its pixels for hosts that do not load it; greyed, it is the faint pixels
    // alone, as a recoloured symbolic icon cannot be shown faint.
    static QIcon icon(Variant variant, bool disabled, bool fallbackLight);

    // The colour most of `image` shows (the panel around a thin mark); none for an empty image.
    static std::optional<QColor> dominantColour(const QImage& image);
};

}  // namespace corvel
