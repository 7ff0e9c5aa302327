// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <ostream>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "QmlWarningCapture.h"
#include "UiWorld.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/screenshots/PageState.h"
#include "ui/screenshots/Screenshots.h"

namespace corvel {
namespace {

struct Look {
    const char* appearance;
    LanguageChoice language;
    const char* name;
};

void PrintTo(const Look& look, std::ostream* out) {
    *out << look.name;
}

class RenderTest : public ::testing::TestWithParam<Look> {
  protected:
    static QString pictures() { return QStringLiteral(CORVEL_PICTURES_DIR); }

    // The world in this test's language and appearance.
    static void dress(test::UiWorld& world) {
        world.sim.language.choice = GetParam().language;
        world.sim.appearance.choice = GetParam().appearance;
    }

    void expectPicture(QQuickWindow& window, const QString& file) {
        QCoreApplication::processEvents();
        const QImage image = window.grabWindow();
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
        ASSERT_TRUE(QDir().mkpath(pictures()));
        EXPECT_TRUE(image.save(QDir(pictures()).filePath(file)));
    }
};

// Every page in each of its states and every component is shown once per look, and nothing is
// printed while they are: a QML warning or a binding error fails the test.
TEST_P(RenderTest, WindowOnEveryPageAndEveryComponentRenderWithoutWarnings) {
    const Look& look = GetParam();
    test::QmlWarningCapture warnings;
    test::UiWorld world;
    dress(world);
    QQuickWindow& window = world.open();
    for (const PageState& page : PageState::all()) {
        page.show(world.sim, *world.settings);
        expectPicture(window, page.fileName(QLatin1String(look.name)));
    }
    for (const char* component : Screenshots::components) {
        auto object = world.ui->create("ComponentGallery.qml", {{"component", component}});
        auto* gallery = qobject_cast<QQuickWindow*>(object.get());
        ASSERT_NE(gallery, nullptr) << component;
        gallery->show();
        EXPECT_GT(gallery->height(), 48) << component;
        expectPicture(*gallery, QStringLiteral("component-%1-%2.png")
                                    .arg(QLatin1String(component), QLatin1String(look.name)));
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

// The popover in each of its states: as tall as its content, at its fixed width, and warning-free.
TEST_P(RenderTest, QuickControlsRenderInEveryStateWithoutWarnings) {
    const Look& look = GetParam();
    test::QmlWarningCapture warnings;
    test::UiWorld world;
    dress(world);
    QuickControlsPopover popover(*world.ui, {});
    for (const char* state : Screenshots::quickControlsStates) {
        QQuickWindow* window = Screenshots::showQuickControls(world.sim, popover, state);
        ASSERT_NE(window, nullptr) << state;
        EXPECT_EQ(window->width(), 350) << state;
        auto* content = test::UiWorld::find(window->contentItem(), "quickControls");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(window->height(), qCeil(content->implicitHeight())) << state;
        auto* setup = test::UiWorld::find(window->contentItem(), "setupButton");
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->isVisible(), std::string_view(state) == "setup") << state;
        expectPicture(*window, QStringLiteral("quick-controls-%1-%2.png")
                                   .arg(QLatin1String(state), QLatin1String(look.name)));
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

// Every text and symbol on screen, with the window's own items.
void collectShown(QQuickItem* item, QStringList& texts, QStringList& symbols) {
    if (!item->isVisible()) return;
    const QVariant text = item->property("text");
    if (text.isValid()) texts.append(text.toString());
    if (QString(item->metaObject()->className()).startsWith("SymbolImage"))
        symbols.append(item->property("name").toString());
    for (QQuickItem* child : item->childItems())
        collectShown(child, texts, symbols);
}

// The Linux program speaks of its own keyboard: no Command, Option, Control or Shift glyph,
// and no key symbol of another system, on any page in any state or in the quick controls.
TEST(LinuxWordingRenderTest, NoPageShowsTheGlyphsOfAnotherSystemsKeys) {
    test::UiWorld world(Wording::linuxDesktop);
    QQuickWindow& window = world.open();
    static const QRegularExpression glyphs(QStringLiteral("[⌘⌥⌃⇧]"));
    const auto check = [](QQuickItem* root, const std::string& where) {
        QStringList texts;
        QStringList symbols;
        collectShown(root, texts, symbols);
        for (const QString& text : texts)
            EXPECT_FALSE(glyphs.match(text).hasMatch()) << where << ": " << text.toStdString();
        for (const QString& symbol : symbols)
            EXPECT_TRUE(symbol != "option" && symbol != "command")
                << where << ": " << symbol.toStdString();
    };
    for (const PageState& page : PageState::all()) {
        page.show(world.sim, *world.settings);
        check(window.contentItem(), page.fileName("linux").toStdString());
    }
    QuickControlsPopover popover(*world.ui, {});
    for (const char* state : Screenshots::quickControlsStates) {
        QQuickWindow* shown = Screenshots::showQuickControls(world.sim, popover, state);
        ASSERT_NE(shown, nullptr);
        check(shown->contentItem(), state);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, RenderTest,
                         ::testing::Values(Look{"light", LanguageChoice::english, "light-en"},
                                           Look{"dark", LanguageChoice::english, "dark-en"},
                                           Look{"light", LanguageChoice::spanish, "light-es"},
                                           Look{"dark", LanguageChoice::spanish, "dark-es"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace corvel
