// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theme/CorvelTheme.h"

#include <QGuiApplication>

#include "ui/QtText.h"
#include "ui/theme/FontTable.h"
#include "ui/theme/SymbolTable.h"

namespace corvel {
namespace {

// The theme's own palettes for a forced scheme.
QPalette fixedPalette(bool dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xEC, 0xEC, 0xEC));
    palette.setColor(QPalette::Base, dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::WindowText,
                     dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217));
    return palette;
}

}  // namespace

CorvelTheme::CorvelTheme(QObject* parent) : QObject(parent) {
    resolve();
}

QColor CorvelTheme::accentColor(bool dark) {
    return dark ? QColor::fromRgbF(0.40f, 0.82f, 0.70f, 1.0f)
                : QColor::fromRgbF(0.08f, 0.40f, 0.34f, 1.0f);
}

void CorvelTheme::setColorScheme(ColorScheme scheme) {
    scheme_ = scheme;
    resolve();
}

void CorvelTheme::refreshFromDesktop() {
    if (scheme_ == ColorScheme::none) resolve();
}

void CorvelTheme::resolve() {
    switch (scheme_) {
        case ColorScheme::light:
        case ColorScheme::dark:
            dark_ = scheme_ == ColorScheme::dark;
            palette_ = fixedPalette(dark_);
            break;
        case ColorScheme::none: {
            const QPalette desktop = QGuiApplication::palette();
            dark_ = desktop.color(QPalette::Window).lightness() < 128;
            palette_ = fixedPalette(dark_);
            palette_.setColor(QPalette::Window, desktop.color(QPalette::Window));
            palette_.setColor(QPalette::Base, desktop.color(QPalette::Base));
            palette_.setColor(QPalette::WindowText, desktop.color(QPalette::WindowText));
            break;
        }
    }
    Q_EMIT changed();
}

QColor CorvelTheme::onAccent() const {
    return dark_ ? QColor(0x0B, 0x26, 0x20) : QColor(Qt::white);
}

QColor CorvelTheme::orange() const {
    return dark_ ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xB8, 0x5C, 0x00);
}

QColor CorvelTheme::red() const {
    return dark_ ? QColor(0xFF, 0x7B, 0x72) : QColor(0xD7, 0x00, 0x15);
}

QColor CorvelTheme::destructiveFill() const {
    return QColor(0xC0, 0x1C, 0x28);
}

QColor CorvelTheme::sidebar() const {
    return dark_ ? QColor(0x2A, 0x2A, 0x2C) : QColor(0xE4, 0xE6, 0xE5);
}

QString CorvelTheme::fontFamily() const {
    return qstring(FontTable::system);
}
QString CorvelTheme::roundedFamily() const {
    return qstring(FontTable::rounded);
}
QString CorvelTheme::monospacedFamily() const {
    return qstring(FontTable::monospaced);
}
QString CorvelTheme::symbolFamily() const {
    return qstring(FontTable::symbols);
}

QString CorvelTheme::symbol(const QString& name) const {
    const auto glyph = symbolGlyph(name.toStdString()).value_or(*symbolGlyph("questionmark"));
    return QString(QChar(glyph));
}

QColor CorvelTheme::withOpacity(const QColor& color, double opacity) const {
    QColor result = color;
    result.setAlphaF(static_cast<float>(static_cast<double>(color.alphaF()) * opacity));
    return result;
}

}  // namespace corvel
