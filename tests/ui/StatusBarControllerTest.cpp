#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>

#include "ProgramWorld.h"
#include "ui/menubar/TrayMark.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWindowController.h"

namespace corvel {
namespace {

using test::ProgramWorld;

TEST(StatusBarControllerTest, LaunchWithoutPermissionOpensTheWindowOnOverview) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    world.sim.platform.runLoop.advanceBy(0.03);
    QQuickWindow* window = world.statusBar->settingsWindow().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::general);
    EXPECT_FALSE(world.statusBar->popover().isShown());
}

TEST(StatusBarControllerTest, IdleProgramWithTheWindowClosedRunsOnlyThePermissionPoll) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    world.sim.platform.runLoop.advanceBy(1.0);
    world.statusBar->settingsWindow().window()->close();
    world.sim.platform.runLoop.advanceBy(10.0);
    EXPECT_EQ(world.sim.platform.runLoop.activeTimerCount(), 1u);
    // Only the next poll tick is waiting.
    EXPECT_EQ(world.sim.platform.runLoop.pendingCount(), 1u);
}

TEST(StatusBarControllerTest, TooltipAndIconFollowTheServiceState) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Setup needed");
    EXPECT_FALSE(world.statusBar->iconAppearsDisabled());
    world.sim.state->isEnabled = false;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused");
    EXPECT_TRUE(world.statusBar->iconAppearsDisabled());
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · En pausa");
}

// The mark a panel gets: symbolic where the host recolours it, else light on dark and dark on
// light, judged first by the colour the tray announces, then by the panel, then by the desktop.
TEST(TrayMarkTest, VariantFollowsWhatIsKnownOfThePanel) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    using V = TrayMark::Variant;
    using H = TrayMark::Host;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor panelLight(0xE8, 0xE8, 0xE8);
    const QColor panelDark(0x22, 0x22, 0x22);
    struct Case {
        TrayMark::Surroundings around;
        const QPalette& palette;
        V expected;
    };
    const Case cases[] = {
        {{H::statusNotifier, std::nullopt, panelLight, "KDE"}, light, V::symbolic},
        {{H::statusNotifier, std::nullopt, std::nullopt, "KDE"}, dark, V::symbolic},
        // An announced colour wins over the panel and the palette.
        {{H::xembed, white, panelLight, ""}, light, V::light},
        {{H::xembed, black, panelDark, ""}, dark, V::dark},
        // A dark or light panel under a palette of the other kind.
        {{H::xembed, std::nullopt, panelDark, ""}, light, V::light},
        {{H::xembed, std::nullopt, panelLight, "ubuntu:GNOME"}, dark, V::dark},
        // Nothing known of the panel: GNOME's is dark; elsewhere panels follow the palette.
        {{H::xembed, std::nullopt, std::nullopt, "ubuntu:GNOME"}, light, V::light},
        {{H::xembed, std::nullopt, std::nullopt, "KDE"}, dark, V::light},
        {{H::xembed, std::nullopt, std::nullopt, "KDE"}, light, V::dark},
        {{H::xembed, std::nullopt, std::nullopt, ""}, light, V::dark},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TrayMark::choose(cases[i].around, cases[i].palette), cases[i].expected)
            << "case " << i;
    }
}

// The panel colour is what most of the icon's square shows, not the mark drawn on it.
TEST(TrayMarkTest, PanelColourIsTheDominantColourAroundTheMark) {
    QImage grab(40, 40, QImage::Format_RGB32);
    grab.fill(QColor(0x20, 0x24, 0x28));
    QPainter painter(&grab);
    painter.drawImage(QPointF(0, 0), TrayMark::image(true, false));
    painter.end();
    EXPECT_EQ(TrayMark::dominantColour(grab), QColor(0x20, 0x24, 0x28));
    EXPECT_EQ(TrayMark::dominantColour(QImage()), std::nullopt);
}

// Each variant's ink is what its name says, and greyed it is fainter.
TEST(TrayMarkTest, ImagesAreWhiteOrBlackAndFaintWhenGreyed) {
    auto strongest = [](const QImage& image) {
        QColor ink;
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > alpha) {
                    alpha = c.alpha();
                    ink = c;
                }
            }
        }
        return ink;
    };
    EXPECT_EQ(strongest(TrayMark::image(true, false)).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(strongest(TrayMark::image(false, false)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(strongest(TrayMark::image(false, false)).alpha(), 255);
    EXPECT_LT(strongest(TrayMark::image(false, true)).alpha(), 100);
}

}  // namespace
}  // namespace corvel
