#include "ui/menubar/TrayMark.h"

#include <map>

#include <QPainter>
#include <QPixmap>

#include "ui/theme/CorvelMark.h"

namespace corvel {

TrayMark::Variant TrayMark::choose(const Surroundings& around, const QPalette& palette) {
    if (around.host == Host::statusNotifier) return Variant::symbolic;
    bool light = false;
    if (around.announcedForeground) {
        light = around.announcedForeground->lightness() >= 128;
    } else if (around.panelBackground) {
        light = around.panelBackground->lightness() < 128;
    } else {
        light = markIsLight(around, palette);
    }
    return light ? Variant::light : Variant::dark;
}

bool TrayMark::markIsLight(const Surroundings& around, const QPalette& palette) {
    const Scheme scheme = around.scheme.value_or(Scheme::noPreference);
    // XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    const std::string_view desktop = around.currentDesktop;
    if (desktop.find("GNOME-Classic") != std::string_view::npos) return scheme == Scheme::dark;
    if (desktop.find("GNOME") != std::string_view::npos) return scheme != Scheme::light;
    if (scheme != Scheme::noPreference) return scheme == Scheme::dark;
    return palette.color(QPalette::Window).lightness() < 128;
}

QImage TrayMark::image(bool light, bool disabled, qreal devicePixelRatio) {
    const QImage mark = CorvelMark::menuBarImage(devicePixelRatio);
    QImage image(mark.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(mark.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(disabled ? 0.35 : 1.0);
    painter.drawImage(QPointF(0, 0), mark);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), light ? Qt::white : Qt::black);
    painter.end();
    return image;
}

QIcon TrayMark::icon(Variant variant, bool disabled, bool fallbackLight) {
    const bool light = variant == Variant::symbolic ? fallbackLight : variant == Variant::light;
    QIcon pixels(QPixmap::fromImage(image(light, disabled)));
    if (variant != Variant::symbolic || disabled) return pixels;
    return QIcon::fromTheme(QString::fromLatin1(symbolicName), pixels);
}

std::optional<QColor> TrayMark::dominantColour(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y)];
    }
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it->second > best->second) best = it;
    }
    return QColor(best->first);
}

}  // namespace corvel
