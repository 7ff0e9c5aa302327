// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

#include "core/appearance/AppAppearance.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/theme/CorvelBrand.h"
#include "ui/theme/CorvelMark.h"
#include "ui/theme/CorvelTheme.h"
#include "ui/theme/FontTable.h"
#include "ui/theme/SymbolTable.h"

namespace corvel {
namespace {

TEST(CorvelMarkTest, PathFollowsTheElevenStepsInTheGivenRectangle) {
    // X(f) = 10 + 100 f, Y(f) = 20 + 200 f.
    const QPainterPath path = CorvelMark::path(QRectF(10, 20, 100, 200));
    using E = QPainterPath::ElementType;
    struct Expected {
        E type;
        double x, y;
    };
    const Expected expected[] = {
        {E::MoveToElement, 36, 160},      {E::LineToElement, 36, 98},
        {E::CurveToElement, 36, 66},      {E::CurveToDataElement, 46, 50},
        {E::CurveToDataElement, 60, 50},  {E::CurveToElement, 74, 50},
        {E::CurveToDataElement, 84, 66},  {E::CurveToDataElement, 84, 98},
        {E::LineToElement, 84, 160},      {E::CurveToElement, 84, 176},
        {E::CurveToDataElement, 81, 186}, {E::CurveToDataElement, 75, 178},
        {E::LineToElement, 60, 144},      {E::LineToElement, 45, 178},
        {E::CurveToElement, 39, 186},     {E::CurveToDataElement, 36, 176},
        {E::CurveToDataElement, 36, 160}, {E::MoveToElement, 60, 78},
        {E::LineToElement, 60, 106},
    };
    ASSERT_EQ(path.elementCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        const auto& want = expected[i];
        EXPECT_EQ(element.type, want.type) << "element " << i;
        EXPECT_NEAR(element.x, want.x, 1e-9) << "element " << i;
        EXPECT_NEAR(element.y, want.y, 1e-9) << "element " << i;
    }
}

TEST(CorvelMarkTest, MenuBarImageIsATwentyPointMarkOnTransparency) {
    const QImage image = CorvelMark::menuBarImage(2.0);
    EXPECT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(20, 20));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // The wheel line runs down the middle between 0.29 and 0.43 of the height.
    EXPECT_GT(qAlpha(image.pixel(20, 14)), 128);
}

TEST(CorvelThemeTest, AccentDependsOnTheAppearanceAndTheBrandColourDoesNot) {
    CorvelTheme theme;
    theme.setColorScheme(ColorScheme::light);
    EXPECT_EQ(theme.accent(), QColor::fromRgbF(0.08f, 0.40f, 0.34f));
    const QColor lightBackground = theme.background();
    theme.setColorScheme(ColorScheme::dark);
    EXPECT_EQ(theme.accent(), QColor::fromRgbF(0.40f, 0.82f, 0.70f));
    EXPECT_TRUE(theme.dark());
    EXPECT_NE(theme.background(), lightBackground);
    EXPECT_EQ(CorvelBrand::iconBackgroundColor(), QColor::fromRgbF(0.10f, 0.42f, 0.36f));
}

TEST(CorvelThemeTest, BorderIsThePrimaryColourAtNinePercent) {
    CorvelTheme theme;
    theme.setColorScheme(ColorScheme::light);
    EXPECT_EQ(theme.border().rgb(), theme.primary().rgb());
    EXPECT_NEAR(theme.border().alphaF(), static_cast<double>(theme.primary().alphaF()) * 0.09,
                0.01);
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](float value) {
            const double v = static_cast<double>(value);
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `colour` as it shows over the opaque `base`.
QColor over(const QColor& colour, const QColor& base) {
    const float a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + base.redF() * (1 - a),
                            colour.greenF() * a + base.greenF() * (1 - a),
                            colour.blueF() * a + base.blueF() * (1 - a));
}

// Every text colour of the theme on every background it is set on, in both appearances: 4.5:1
// for text (WCAG AA), 3:1 for the orange of warnings and dots.
TEST(CorvelThemeTest, TextsReachTheirContrastOnEveryBackground) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        CorvelTheme theme;
        theme.setColorScheme(scheme);
        const char* look = scheme == ColorScheme::dark ? "dark" : "light";
        const QColor backgrounds[] = {theme.background(), theme.surface(), theme.sidebar()};
        for (const QColor& base : backgrounds) {
            const std::string where = std::string(look) + " on " + base.name().toStdString();
            EXPECT_GE(contrast(over(theme.primary(), base), base), 4.5) << where;
            EXPECT_GE(contrast(over(theme.secondary(), base), base), 4.5) << where;
            EXPECT_GE(contrast(over(theme.tertiary(), base), base), 4.5) << where;
            EXPECT_GE(contrast(theme.accent(), base), 4.5) << where;
            EXPECT_GE(contrast(theme.orange(), base), 3.0) << where;
            // A selected sidebar row, a chip: accent text on a light accent fill.
            const QColor tinted = over(theme.withOpacity(theme.accent(), 0.12), base);
            EXPECT_GE(contrast(theme.accent(), tinted), 4.5) << where;
        }
        EXPECT_GE(contrast(theme.onAccent(), theme.accent()), 4.5) << look;
        EXPECT_GE(contrast(Qt::white, theme.destructiveFill()), 4.5) << look;
        // A destructive label on a bordered button's face.
        const QColor face =
            theme.dark() ? over(QColor(255, 255, 255, 26), theme.surface()) : QColor(Qt::white);
        EXPECT_GE(contrast(theme.red(), face), 4.5) << look;
    }
}

TEST(AppearanceTest, StoredTextResolvesToAColourScheme) {
    struct Case {
        const char* stored;
        ColorScheme scheme;
    };
    for (const Case& c : {Case{"system", ColorScheme::none}, Case{"dark", ColorScheme::dark},
                          Case{"light", ColorScheme::light}, Case{"Dark", ColorScheme::light},
                          Case{"", ColorScheme::light}, Case{"sepia", ColorScheme::light}}) {
        EXPECT_EQ(resolvedColorScheme(c.stored), c.scheme) << c.stored;
    }
}

TEST(SymbolTableTest, EverySymbolTheInterfaceNamesHasAGlyphInTheIconFont) {
    const char* named[] = {"arrow.down",
                           "arrow.left",
                           "arrow.right",
                           "arrow.up",
                           "arrow.up.right",
                           "checkmark",
                           "checkmark.circle.fill",
                           "circle",
                           "computermouse",
                           "computermouse.fill",
                           "cursorarrow.click",
                           "gearshape",
                           "hand.draw",
                           "info.circle",
                           "keyboard",
                           "lock.circle",
                           "lock.shield",
                           "option",
                           "power",
                           "scope",
                           "slider.horizontal.3",
                           "square.grid.2x2",
                           "square.stack.3d.up",
                           "water.waves"};
    QFont font(QString::fromUtf8(FontTable::symbols.data()));
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    ASSERT_EQ(raw.familyName(), QString::fromUtf8(FontTable::symbols.data()));
    for (const char* name : named) {
        const auto glyph = symbolGlyph(name);
        ASSERT_TRUE(glyph.has_value()) << name;
        EXPECT_TRUE(raw.supportsCharacter(QChar(*glyph))) << name;
    }
}

TEST(FontTableTest, EveryFaceIsInstalled) {
    const QStringList families = QFontDatabase::families();
    for (auto family :
         {FontTable::system, FontTable::rounded, FontTable::monospaced, FontTable::symbols}) {
        EXPECT_TRUE(families.contains(
            QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()))))
            << family;
    }
}

TEST(SettingsWindowFrameTest, StoredFrameIsReadOnlyWhenWholeAndLargeEnough) {
    EXPECT_EQ(SettingsWindowController::parseFrame("10 20 1040 780"), QRect(10, 20, 1040, 780));
    EXPECT_EQ(SettingsWindowController::parseFrame("-5 0 880 640"), QRect(-5, 0, 880, 640));
    for (const char* bad : {"", "10 20 1040", "10 20 1040 780 5", "10 20 879 780", "10 20 1040 639",
                            "a b c d", "10.5 20 1040 780"}) {
        EXPECT_FALSE(SettingsWindowController::parseFrame(bad).has_value()) << bad;
    }
    EXPECT_EQ(SettingsWindowController::formatFrame(QRect(3, 4, 900, 700)), "3 4 900 700");
}

}  // namespace
}  // namespace corvel
