// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/TrayMark.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QPainter>
#include <QPixmap>

#include "ui/theme/CorvelMark.h"

namespace corvel {
namespace {

// The mark's stroke on the tray image's 20-point square, and the dark edge of the outlined
// variant on either side of it.
constexpr qreal strokeWidth = 1.6;
constexpr qreal edgeWidth = 0.9;
// The paused light and dark marks: white at the paused strength on a black panel, and black a
// little stronger on a white one, so that it holds 3:1 on a mid-grey panel too, scaled down.
const QColor pausedLight(0x99, 0x99, 0x99);
const QColor pausedDark(0x55, 0x55, 0x55);

QPen markPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

double luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

}  // namespace

TrayMark::Variant TrayMark::choose(const Surroundings& around, const QPalette& palette) {
    if (around.host == Host::statusNotifier)
        return around.hostRecolours ? Variant::symbolic : Variant::outlined;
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
    const int pixels = qRound(20 * devicePixelRatio);
    QImage drawn = image(light ? Variant::light : Variant::dark, disabled, pixels);
    drawn.setDevicePixelRatio(devicePixelRatio);
    return drawn;
}

QImage TrayMark::image(Variant variant, bool disabled, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const qreal scale = pixels / 20.0;
    const QPainterPath mark = CorvelMark::path(QRectF(0, 0, 20, 20));
    QPainter ink(&image);
    ink.setRenderHint(QPainter::Antialiasing);
    ink.scale(scale, scale);
    if (variant == Variant::dark || variant == Variant::light) {
        // Paused, the light and dark marks are greys drawn opaque: an XEmbed tray that takes
        // our premultiplied pixels for straight ones (tint2) would dim a faint light mark twice.
        const QColor full = variant == Variant::dark ? QColor(Qt::black) : QColor(Qt::white);
        const QColor paused = variant == Variant::dark ? pausedDark : pausedLight;
        ink.strokePath(mark, markPen(disabled ? paused : full, strokeWidth));
    } else {
        // The outlined mark (the symbolic one too, where pixels are asked for). Paused, its
        // core fades while its edge stays nearly whole: it greys on a dark panel and still
        // stands out on a light one, where the edge is what shows. The edge stays at least a
        // pixel wide at the smallest sizes.
        const qreal edge = std::max(edgeWidth, 1.0 / scale);
        ink.setOpacity(disabled ? pausedEdgeOpacity : 1.0);
        ink.strokePath(mark, markPen(QColor(0x10, 0x10, 0x10), strokeWidth + 2 * edge));
        ink.setOpacity(disabled ? pausedOpacity : 1.0);
        ink.strokePath(mark, markPen(Qt::white, strokeWidth));
    }
    ink.end();
    return image;
}

QIcon TrayMark::icon(Variant variant, bool disabled) {
    QIcon icon;
    for (int pixels : pixmapSizes)
        icon.addPixmap(QPixmap::fromImage(image(variant, disabled, pixels)));
    return icon;
}

QString TrayMark::iconName(Variant variant, bool disabled) {
    if (variant != Variant::symbolic) return {};
    return QString::fromLatin1(disabled ? pausedSymbolicName : symbolicName);
}

TrayImageList TrayMark::pixmaps(Variant variant, bool disabled) {
    if (variant == Variant::symbolic) variant = Variant::outlined;
    TrayImageList list;
    for (int pixels : pixmapSizes) {
        const QImage drawn =
            image(variant, disabled, pixels).convertToFormat(QImage::Format_ARGB32);
        TrayImage entry{pixels, pixels, {}};
        entry.pixels.reserve(pixels * pixels * 4);
        for (int y = 0; y < pixels; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < pixels; ++x) {
                // Network byte order: alpha, red, green, blue.
                entry.pixels.append(static_cast<char>(qAlpha(row[x])));
                entry.pixels.append(static_cast<char>(qRed(row[x])));
                entry.pixels.append(static_cast<char>(qGreen(row[x])));
                entry.pixels.append(static_cast<char>(qBlue(row[x])));
            }
        }
        list.append(entry);
    }
    return list;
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

double TrayMark::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace corvel
