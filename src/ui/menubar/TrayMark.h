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

    // What the desktop tells of the tray, each part unknown when absent.
    struct Surroundings {
        Host host = Host::xembed;
        // The icon colour an XEmbed tray announces (_NET_SYSTEM_TRAY_COLORS).
        std::optional<QColor> announcedForeground;
        // The panel's colour behind the icon, as read from the screen.
        std::optional<QColor> panelBackground;
        // XDG_CURRENT_DESKTOP.
        std::string_view currentDesktop;
    };

    // The theme name of the installed symbolic icon.
    static constexpr const char* symbolicName = "corvel-symbolic";

    // Symbolic for a StatusNotifierItem host. For an XEmbed tray, the light mark when the tray
    // announces a light icon colour, else when the panel behind the icon is dark, else by the
    // desktop (markIsLight).
    static Variant choose(const Surroundings& around, const QPalette& palette);

    // The fallback when nothing is known of the panel: light on GNOME's panel, which is dark in
    // every style, and elsewhere when the desktop's palette is dark (panels follow it).
    static bool markIsLight(std::string_view currentDesktop, const QPalette& palette);

    // The mark in white or black, faint while `disabled`.
    static QImage image(bool light, bool disabled, qreal devicePixelRatio = 2.0);

    // The icon of a variant. The symbolic one names the installed icon, with the mark chosen by
    // markIsLight as its pixels for hosts that do not load it; greyed, it is the faint pixels
    // alone, as a recoloured symbolic icon cannot be shown faint.
    static QIcon icon(Variant variant, bool disabled, bool paletteLight);

    // The colour most of `image` shows (the panel around a thin mark); none for an empty image.
    static std::optional<QColor> dominantColour(const QImage& image);
};

}  // namespace corvel
