// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "ui/screenshots/PageState.h"

namespace corvel {
namespace {

using test::QmlWarningCapture;
using test::UiWorld;

// Where an item shows that it does not fit: a name for it, and the text it holds.
QString describe(const QQuickItem* item) {
    QString name = item->objectName().isEmpty()
                       ? QString::fromLatin1(item->metaObject()->className())
                       : item->objectName();
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.toString().left(40));
    return name;
}

// Every visible item whose right edge runs past `right` (the window's), or that a clipping
// item around it cuts off on the right.
void collectCutOff(const QQuickItem* item, qreal right, QStringList& found) {
    if (!item->isVisible() || item->opacity() <= 0.0) return;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (box.width() > 0.5 && box.height() > 0.5 && box.right() > right + 0.5) {
        found << describe(item) + QStringLiteral(" ends at %1 of %2").arg(box.right()).arg(right);
        return;
    }
    // A text cut short to fit (an elided word), or a word wider than its box, is cut off too.
    if (item->property("truncated").toBool()) found << describe(item) + QStringLiteral(" elided");
    const QVariant contentWidth = item->property("contentWidth");
    // (A symbol's glyph is centred in its box, whatever its advance.)
    auto isSymbol = [](const QQuickItem* candidate) {
        return candidate != nullptr &&
               QByteArray(candidate->metaObject()->className()).startsWith("SymbolImage");
    };
    const bool glyph = isSymbol(item) || isSymbol(item->parentItem());
    if (!glyph && item->inherits("QQuickText") && contentWidth.toReal() > item->width() + 0.5)
        found << describe(item) + QStringLiteral(" wider than its box (%1 > %2, in %3)")
                                      .arg(contentWidth.toReal())
                                      .arg(item->width())
                                      .arg(describe(item->parentItem()));
    const qreal inside = item->clip() ? std::min(right, box.right()) : right;
    for (const QQuickItem* child : item->childItems())
        collectCutOff(child, inside, found);
}

struct Narrow {
    int width;
    LanguageChoice language;
};

class NarrowWindowTest : public testing::TestWithParam<Narrow> {};

// A tiling compositor's tile (640 wide, or 480) is below the window's minimum: the sidebar folds
// to its symbols and no page, in any state, runs past the window's edge, in either language.
TEST_P(NarrowWindowTest, EveryPageFitsTheWidthWithTheSidebarFolded) {
    QmlWarningCapture warnings;
    UiWorld world(Wording::linuxDesktop);
    world.sim.language.choice = GetParam().language;
    QQuickWindow& window = world.open();
    for (const PageState& state : PageState::all()) {
        state.show(world.sim, *world.settings);
        window.resize(GetParam().width, window.height());
        QCoreApplication::processEvents();
        QQuickItem* sidebar = world.find("sidebar");
        ASSERT_NE(sidebar, nullptr);
        EXPECT_TRUE(sidebar->property("folded").toBool());
        QStringList cutOff;
        collectCutOff(window.contentItem(), window.width(), cutOff);
        EXPECT_TRUE(cutOff.isEmpty()) << state.fileName(QStringLiteral("narrow")).toStdString()
                                      << ": " << cutOff.join(QStringLiteral("; ")).toStdString();
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Widths, NarrowWindowTest,
    testing::Values(Narrow{640, LanguageChoice::english}, Narrow{640, LanguageChoice::spanish},
                    Narrow{480, LanguageChoice::english}, Narrow{480, LanguageChoice::spanish}),
    [](const testing::TestParamInfo<Narrow>& param) {
        return std::to_string(param.param.width) +
               (param.param.language == LanguageChoice::spanish ? "_es" : "_en");
    });

}  // namespace
}  // namespace corvel
