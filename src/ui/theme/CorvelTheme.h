// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include "core/appearance/AppAppearance.h"

namespace corvel {

// The theme every view draws with: the four theme colours, the label colours, the typefaces
// and the symbols. Colours resolve for the scheme in force: a forced light or dark scheme uses
// the theme's own palette of that scheme, following the desktop uses the desktop's palette (and
// is dark when its window colour is).
class CorvelTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor destructiveFill READ destructiveFill NOTIFY changed)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString roundedFamily READ roundedFamily CONSTANT)
    Q_PROPERTY(QString monospacedFamily READ monospacedFamily CONSTANT)
    Q_PROPERTY(QString symbolFamily READ symbolFamily CONSTANT)
    // The type steps, in pixels: every text of the interface is set in one of them.
    Q_PROPERTY(int tinySize READ tinySize CONSTANT)
    Q_PROPERTY(int footnoteSize READ footnoteSize CONSTANT)
    Q_PROPERTY(int captionSize READ captionSize CONSTANT)
    Q_PROPERTY(int calloutSize READ calloutSize CONSTANT)
    Q_PROPERTY(int bodySize READ bodySize CONSTANT)
    Q_PROPERTY(int leadSize READ leadSize CONSTANT)
    Q_PROPERTY(int headingSize READ headingSize CONSTANT)
    Q_PROPERTY(int largeSize READ largeSize CONSTANT)
    Q_PROPERTY(int brandSize READ brandSize CONSTANT)
    Q_PROPERTY(int displaySize READ displaySize CONSTANT)
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)
    Q_PROPERTY(int headlineSize READ headlineSize CONSTANT)
    Q_PROPERTY(int heroSize READ heroSize CONSTANT)

  public:
    explicit CorvelTheme(QObject* parent = nullptr);

    // The accent of a light or a dark appearance.
    static QColor accentColor(bool dark);

    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const { return scheme_; }
    // Re-reads the desktop's palette (it changed).
    void refreshFromDesktop();

    bool dark() const { return dark_; }
    QColor accent() const { return accentColor(dark_); }
    // Text and marks drawn on an accent fill: white on the light appearance's deep accent, a
    // dark green on the dark appearance's light one (white there would read at 1.9:1).
    QColor onAccent() const;
    QColor background() const { return palette_.color(QPalette::Window); }
    QColor surface() const { return palette_.color(QPalette::Base); }
    QColor border() const { return withOpacity(primary(), 0.09); }
    QColor primary() const { return palette_.color(QPalette::WindowText); }
    // Secondary and tertiary text stay readable on every background they are set on (at least
    // 4.5:1 on the window, the sidebar and the cards), the secondary a step stronger.
    QColor secondary() const { return withOpacity(primary(), dark_ ? 0.69 : 0.72); }
    QColor tertiary() const { return withOpacity(primary(), dark_ ? 0.60 : 0.66); }
    QColor separator() const { return withOpacity(primary(), dark_ ? 0.16 : 0.11); }
    // Orange marks and texts: deep enough on the light appearance to be read on white (3:1 and
    // more, where the desktop's usual orange gives 2.1:1).
    QColor orange() const;
    // The label of a destructive action (4.5:1 and more on a button's face).
    QColor red() const;
    // The fill of a destructive action that is drawn filled (a dialog's), under white text.
    QColor destructiveFill() const;
    // The translucent sidebar material over the window colour.
    QColor sidebar() const;

    QString fontFamily() const;
    QString roundedFamily() const;
    QString monospacedFamily() const;
    QString symbolFamily() const;

    // Section headings of the sidebar.
    static constexpr int tinySize() { return 9; }
    // The header's label, the ends of a slider, the sidebar's small print.
    static constexpr int footnoteSize() { return 10; }
    // Notes, chips, secondary lines.
    static constexpr int captionSize() { return 11; }
    // Subtitles and descriptions.
    static constexpr int calloutSize() { return 12; }
    // Titles of rows and most text.
    static constexpr int bodySize() { return 13; }
    // Names of the presets, the About page's line.
    static constexpr int leadSize() { return 14; }
    // Titles of cards.
    static constexpr int headingSize() { return 15; }
    // The scroll test list's rows.
    static constexpr int largeSize() { return 16; }
    // The word mark of the sidebar.
    static constexpr int brandSize() { return 23; }
    // Figures of the stat tiles, the quick controls' word mark.
    static constexpr int displaySize() { return 24; }
    // Titles of pages.
    static constexpr int titleSize() { return 30; }
    // The Overview's headline.
    static constexpr int headlineSize() { return 34; }
    // The About page's word mark.
    static constexpr int heroSize() { return 36; }

    // The glyph of a named symbol in the symbol font; a question mark glyph for an unknown name.
    Q_INVOKABLE QString symbol(const QString& name) const;
    // `color` at `opacity`, for the many "accent at 0.08" fills.
    Q_INVOKABLE QColor withOpacity(const QColor& color, double opacity) const;

  Q_SIGNALS:
    void changed();

  private:
    void resolve();

    ColorScheme scheme_ = ColorScheme::none;
    bool dark_ = false;
    QPalette palette_;
};

}  // namespace corvel
