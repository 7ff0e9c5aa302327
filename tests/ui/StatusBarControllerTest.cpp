// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>

#include "ProgramWorld.h"
#include "platform/Log.h"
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

// Without a tray the window stands in for it; a tray that comes up takes the role back, and one
// that goes for good hands it to the window again.
TEST(StatusBarControllerTest, ATrayThatComesAndGoesTakesTheWindowsRoleAndGivesItBack) {
    ScopedLogCapture log;
    ProgramWorld world;
    world.trayAtLaunch = false;
    world.launch();
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) {
                                return line.find("shows no tray icons") != std::string::npos;
                            }),
              1);
    SettingsWindowController& settings = world.statusBar->settingsWindow();
    auto banner = [&settings] {
        QCoreApplication::processEvents();
        return test::UiWorld::find(settings.window()->contentItem(), "trayBanner")->isVisible();
    };
    auto close = [&settings] {
        settings.window()->close();
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(settings.isShown());
    EXPECT_TRUE(banner());
    close();
    ASSERT_TRUE(settings.isShown());
    EXPECT_EQ(settings.window()->windowState(), Qt::WindowMinimized);

    world.tray->setAvailable(true);
    settings.window()->showNormal();
    EXPECT_FALSE(banner());
    close();
    EXPECT_FALSE(settings.isShown());
    EXPECT_EQ(settings.window(), nullptr);

    // A panel that restarts: its tray is back before the window would be.
    world.tray->setAvailable(false);
    world.sim.platform.runLoop.advanceBy(1.0);
    world.tray->setAvailable(true);
    world.sim.platform.runLoop.advanceBy(StatusBarController::trayGoneGrace);
    EXPECT_FALSE(settings.isShown());

    // A tray gone for good: the window comes back, with the banner.
    world.tray->setAvailable(false);
    world.sim.platform.runLoop.advanceBy(StatusBarController::trayGoneGrace - 0.01);
    EXPECT_FALSE(settings.isShown());
    world.sim.platform.runLoop.advanceBy(0.01);
    ASSERT_TRUE(settings.isShown());
    EXPECT_TRUE(banner());
    QMetaObject::invokeMethod(
        test::UiWorld::find(settings.window()->contentItem(), "trayBannerQuit"), "clicked");
    EXPECT_EQ(world.quits, 1);
}

// Where the window manager cannot minimise (a tiling compositor), closing the window without a
// tray hides it, as the banner says, with the way to bring it back.
TEST(StatusBarControllerTest, WithoutATrayOrMinimisingClosingHidesTheWindowAsTheBannerSays) {
    ScopedLogCapture log;
    ProgramWorld world;
    world.trayAtLaunch = false;
    world.canMinimise = false;
    world.launch();
    SettingsWindowController& settings = world.statusBar->settingsWindow();
    ASSERT_TRUE(settings.isShown());
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.viewModel()->trayMissingText(),
              "This desktop shows no tray icon: closing this window hides it. Start Corvel again "
              "to bring it back.");
    settings.window()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings.isShown());
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.find("start Corvel again") != std::string::npos;
    }));
    // Starting it again (the reopen request) brings it back, still without a tray.
    world.delegate->applicationShouldHandleReopen();
    EXPECT_TRUE(settings.isShown());
}

// Closed, the program is a tray icon: once neither window is open the QML engine goes, a few
// seconds later; a window opened before then keeps it, and the next one builds it again.
TEST(StatusBarControllerTest, WithBothWindowsClosedTheEngineIsReleasedAFewSecondsLater) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.launch();
    world.sim.platform.runLoop.advanceBy(0.03);
    ASSERT_TRUE(world.ui->isBuilt());
    world.openPopover();
    world.popover().close();
    world.statusBar->settingsWindow().window()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(world.statusBar->settingsWindow().window(), nullptr);
    ASSERT_EQ(world.popover().window(), nullptr);

    world.sim.platform.runLoop.advanceBy(StatusBarController::engineKeptFor - 1.0);
    EXPECT_TRUE(world.ui->isBuilt());
    // Opened and closed again meanwhile: the time starts anew.
    world.openPopover();
    world.popover().close();
    QCoreApplication::processEvents();
    world.sim.platform.runLoop.advanceBy(StatusBarController::engineKeptFor - 0.2);
    EXPECT_TRUE(world.ui->isBuilt());
    world.sim.platform.runLoop.advanceBy(0.4);
    EXPECT_FALSE(world.ui->isBuilt());

    // The menu commands come back with the next window.
    world.statusBar->presentSettingsWindow(SettingsTab::about);
    EXPECT_TRUE(world.ui->isBuilt());
    world.sim.platform.runLoop.advanceBy(0.03);
    EXPECT_EQ(world.statusBar->settingsWindow().viewModel()->selected(), SettingsTab::about);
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

// Switched on but letting everything pass for the application in force: the icon is drawn
// paused and the tip says why; another application, and it is active again.
TEST(StatusBarControllerTest, AnApplicationCorvelLetsAloneShowsAsAPauseWithItsReason) {
    ProgramWorld world;
    world.launch();
    AppState& state = *world.sim.state;
    TrackedApplication game;
    game.id = "supertuxkart";
    game.name = "SuperTuxKart";
    state.addApplicationRule(game);
    state.setApplicationMode("supertuxkart", ApplicationMode::off);
    world.sim.platform.applications.report(game);
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused for SuperTuxKart");
    EXPECT_TRUE(world.statusBar->iconAppearsDisabled());
    TrackedApplication film;
    film.id = "org.gnome.Totem";
    film.name = "Videos";
    film.fullScreen = true;
    state.pauseInFullScreen = true;
    world.sim.platform.applications.report(film);
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused while Videos fills the screen");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · En pausa mientras Videos ocupa la pantalla");
    world.sim.platform.applications.report(std::nullopt);
    EXPECT_FALSE(world.statusBar->iconAppearsDisabled());
}

// While the service cannot run, the tooltip names the first thing in its way.
TEST(StatusBarControllerTest, TooltipNamesTheFirstFailingSetupCheck) {
    ProgramWorld world;
    world.sim.platform.accessibility.trusted = false;
    world.sim.platform.setupCheck.report = {{{SetupCheckKind::uinput,
                                              SetupStatus::failed,
                                              UserMessage("The uinput module is not loaded."),
                                              {},
                                              std::nullopt}}};
    world.launch();
    EXPECT_EQ(world.statusBar->tooltip(),
              "Corvel · Setup needed — Virtual devices: The uinput module is not loaded.");
    world.sim.state->isEnabled = false;
    EXPECT_EQ(world.statusBar->tooltip(), "Corvel · Paused");
}

// A desktop palette whose windows are `colour`.
QPalette windowPalette(const QColor& colour) {
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    return palette;
}

// The mark a panel gets: symbolic where the host recolours it, else light on dark and dark on
// light, judged first by the colour the tray announces, then by the panel, then by the desktop.
TEST(TrayMarkTest, VariantFollowsWhatIsKnownOfThePanel) {
    const QPalette light = windowPalette(QColor(0xEC, 0xEC, 0xEC));
    const QPalette dark = windowPalette(QColor(0x2A, 0x2A, 0x2A));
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
        // A host that recolours gets the symbolic icon; one that shows it as it is, whose panel
        // is out of sight, the mark that shows on any panel.
        {{H::statusNotifier, std::nullopt, panelLight, "KDE", std::nullopt, true},
         light,
         V::symbolic},
        {{H::statusNotifier, std::nullopt, std::nullopt, "KDE", std::nullopt, true},
         dark,
         V::symbolic},
        {{H::statusNotifier, std::nullopt, std::nullopt, "sway", TrayMark::Scheme::light, false},
         light,
         V::outlined},
        // An announced colour wins over the panel and the palette.
        {{H::xembed, white, panelLight, "", std::nullopt}, light, V::light},
        {{H::xembed, black, panelDark, "", std::nullopt}, dark, V::dark},
        // A dark or light panel under a palette of the other kind.
        {{H::xembed, std::nullopt, panelDark, "", std::nullopt}, light, V::light},
        {{H::xembed, std::nullopt, panelLight, "ubuntu:GNOME", std::nullopt}, dark, V::dark},
        // Nothing known of the panel: GNOME's is dark; elsewhere panels follow the palette.
        {{H::xembed, std::nullopt, std::nullopt, "ubuntu:GNOME", std::nullopt}, light, V::light},
        {{H::xembed, std::nullopt, std::nullopt, "KDE", std::nullopt}, dark, V::light},
        {{H::xembed, std::nullopt, std::nullopt, "KDE", std::nullopt}, light, V::dark},
        {{H::xembed, std::nullopt, std::nullopt, "", std::nullopt}, light, V::dark},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TrayMark::choose(cases[i].around, cases[i].palette), cases[i].expected)
            << "case " << i;
    }
}

// With nothing known of the panel itself, what the desktop says of its colour scheme decides.
TEST(TrayMarkTest, FallbackFollowsWhatTheDesktopSays) {
    const QPalette light = windowPalette(QColor(0xEC, 0xEC, 0xEC));
    const QPalette dark = windowPalette(QColor(0x2A, 0x2A, 0x2A));
    using S = TrayMark::Scheme;
    struct Case {
        const char* desktop;
        std::optional<S> scheme;
        const QPalette& palette;
        bool lightMark;
    };
    const Case cases[] = {
        // GNOME's shell: a dark top bar unless its light style is asked for.
        {"ubuntu:GNOME", std::nullopt, light, true},
        {"GNOME", S::noPreference, light, true},
        {"GNOME", S::dark, light, true},
        {"GNOME", S::light, dark, false},
        // GNOME Classic: a light panel unless dark is asked for.
        {"GNOME-Classic:GNOME", S::noPreference, dark, false},
        {"GNOME-Classic:GNOME", S::dark, light, true},
        // Elsewhere the preferred scheme, and without one the palette.
        {"KDE", S::dark, light, true},
        {"KDE", S::light, dark, false},
        {"XFCE", S::noPreference, dark, true},
        {"XFCE", std::nullopt, light, false},
        {"", std::nullopt, dark, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TrayMark::Surroundings around;
        around.currentDesktop = cases[i].desktop;
        around.scheme = cases[i].scheme;
        EXPECT_EQ(TrayMark::markIsLight(around, cases[i].palette), cases[i].lightMark)
            << "case " << i;
        // The XEmbed icon takes it when the panel cannot be read.
        EXPECT_EQ(TrayMark::choose(around, cases[i].palette),
                  cases[i].lightMark ? TrayMark::Variant::light : TrayMark::Variant::dark)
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
    // Paused, opaque greys (a tray that mistakes premultiplied pixels for straight ones would dim
    // a faint white mark twice).
    const QColor pausedLight = strongest(TrayMark::image(true, true));
    const QColor pausedDark = strongest(TrayMark::image(false, true));
    EXPECT_EQ(pausedLight.alpha(), 255);
    EXPECT_EQ(pausedDark.alpha(), 255);
    EXPECT_LT(pausedLight.lightness(), 255);
    EXPECT_GT(pausedDark.lightness(), 0);
}

// The contrast of the icon's stroke with the panel it is laid on, drawn `shown` pixels wide as a
// host that scales it does (smoothly): the colour of its strokes is taken as the pixels that
// differ most from the panel, a tenth of those that differ at all, so that no single dark pixel
// of an antialiased edge counts for the whole mark.
double strokeContrast(const QImage& icon, const QColor& panel, int shown) {
    QImage onPanel(shown, shown, QImage::Format_RGB32);
    onPanel.fill(panel);
    QPainter painter(&onPanel);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, shown, shown), icon);
    painter.end();
    std::vector<double> differing;
    for (int y = 0; y < onPanel.height(); ++y) {
        for (int x = 0; x < onPanel.width(); ++x) {
            if (onPanel.pixelColor(x, y) != panel)
                differing.push_back(TrayMark::contrast(onPanel.pixelColor(x, y), panel));
        }
    }
    if (differing.empty()) return 1.0;
    std::sort(differing.begin(), differing.end());
    return differing[differing.size() - std::max<std::size_t>(1, differing.size() / 10)];
}

// On light and dark panels, active and paused, at the sizes trays draw (and as a host shows a
// larger size scaled down to its own 20 pixels): at least 3:1 for the variant an XEmbed tray gets
// from its panel, and for the outlined mark on every panel.
TEST(TrayMarkTest, EveryIconAPanelGetsIsLegibleOnItActiveAndPaused) {
    const QColor panels[] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xF6, 0xF5, 0xF4),
                             QColor(0xE8, 0xE8, 0xE8), QColor(0xC0, 0xC0, 0xC0),
                             QColor(0x2B, 0x30, 0x3B), QColor(0x22, 0x22, 0x26),
                             QColor(0x00, 0x00, 0x00)};
    for (const QColor& panel : panels) {
        TrayMark::Surroundings around;
        around.panelBackground = panel;
        const TrayMark::Variant chosen = TrayMark::choose(around, QPalette());
        for (const bool paused : {false, true}) {
            for (const int pixels : {16, 22, 32}) {
                // A host scales down the size nearest above its own.
                for (const int shown : {pixels, std::min(pixels, 20)}) {
                    EXPECT_GE(strokeContrast(TrayMark::image(chosen, paused, pixels), panel, shown),
                              3.0)
                        << panel.name().toStdString() << (paused ? " paused " : " active ")
                        << pixels << " shown " << shown;
                    EXPECT_GE(
                        strokeContrast(TrayMark::image(TrayMark::Variant::outlined, paused, pixels),
                                       panel, shown),
                        3.0)
                        << "outlined on " << panel.name().toStdString()
                        << (paused ? " paused " : " ") << pixels << " shown " << shown;
                }
            }
        }
    }
}

// What a StatusNotifierItem host is offered: the installed name only where it recolours it,
// and pixels in every size either way, each four bytes a pixel with alpha first.
TEST(TrayMarkTest, AStatusNotifierHostGetsTheNameWhereItRecoloursAndPixelsAlways) {
    EXPECT_EQ(TrayMark::iconName(TrayMark::Variant::symbolic, false), "corvel-symbolic");
    EXPECT_EQ(TrayMark::iconName(TrayMark::Variant::symbolic, true), "corvel-paused-symbolic");
    EXPECT_TRUE(TrayMark::iconName(TrayMark::Variant::outlined, false).isEmpty());
    const TrayImageList pixmaps = TrayMark::pixmaps(TrayMark::Variant::symbolic, false);
    ASSERT_EQ(pixmaps.size(), static_cast<qsizetype>(std::size(TrayMark::pixmapSizes)));
    for (const TrayImage& image : pixmaps) {
        EXPECT_EQ(image.width, image.height);
        EXPECT_EQ(image.pixels.size(), image.width * image.height * 4);
    }
    // The middle of the 22-pixel image's wheel line is the outlined mark's white core.
    const TrayImage& image = pixmaps[1];
    ASSERT_EQ(image.width, 22);
    const QImage drawn = TrayMark::image(TrayMark::Variant::outlined, false, 22)
                             .convertToFormat(QImage::Format_ARGB32);
    const int x = 11;
    const int y = 8;
    const auto offset = static_cast<qsizetype>((y * 22 + x) * 4);
    const QRgb pixel = drawn.pixel(x, y);
    EXPECT_EQ(static_cast<unsigned char>(image.pixels[offset]), qAlpha(pixel));
    EXPECT_EQ(static_cast<unsigned char>(image.pixels[offset + 1]), qRed(pixel));
    EXPECT_EQ(static_cast<unsigned char>(image.pixels[offset + 3]), qBlue(pixel));
}

}  // namespace
}  // namespace corvel
