// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QVariantMap>

#include "core/scroll/GlidePreview.h"
#include "ui/settings/ScrollingSettingsViewModel.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

struct ScrollingWorld {
    explicit ScrollingWorld(Wording wording = Wording::standard) : sim(wording) {}
    SimulatedUi sim;
    ScrollingSettingsViewModel model{sim.context()};

    DeviceProfile active() const { return sim.state->getActiveProfile(); }
    void edit(const std::function<void(DeviceProfile&)>& change) {
        DeviceProfile p = active();
        change(p);
        sim.state->updateProfile(p, "");
    }
};

TEST(ScrollingSettingsTest, ValueTextsAtTheEndsOfEachRangeAndInSpanish) {
    ScrollingWorld world;
    struct Case {
        double strength, smoothness;
        LanguageChoice language;
        const char* strengthText;
        const char* smoothnessText;
    };
    for (const Case& c : {
             Case{1.0, 0.62, LanguageChoice::english, "1.00×", "62%"},
             Case{0.5, 0.15, LanguageChoice::english, "0.50×", "15%"},
             Case{2.0, 1.0, LanguageChoice::english, "2.00×", "100%"},
             Case{1.25, 0.657, LanguageChoice::english, "1.25×", "65%"},
             // Products a hair below a whole number in binary are not cut to the one below.
             Case{1.0, 0.29, LanguageChoice::english, "1.00×", "29%"},
             Case{1.0, 0.57, LanguageChoice::english, "1.00×", "57%"},
             Case{1.0, 0.62, LanguageChoice::spanish, "1,00×", "62%"},
         }) {
        world.sim.language.choice = c.language;
        world.model.scrollPresetStrength()->setValue(c.strength);
        world.model.smoothness()->setValue(c.smoothness);
        EXPECT_EQ(world.model.scrollPresetStrength()->valueText(),
                  QString::fromUtf8(c.strengthText))
            << c.strength;
        EXPECT_EQ(world.model.smoothness()->valueText(), c.smoothnessText) << c.smoothness;
    }
}

TEST(ScrollingSettingsTest, SlidersStoreEveryValueInsideTheirRange) {
    ScrollingWorld world;
    world.model.scrollPresetStrength()->setValue(7.0);
    world.model.smoothness()->setValue(0.01);
    EXPECT_DOUBLE_EQ(world.active().scrollPresetStrength, 2.0);
    EXPECT_DOUBLE_EQ(world.active().smoothness, 0.15);
    world.model.scrollPresetStrength()->setValue(1.37);
    EXPECT_DOUBLE_EQ(world.active().scrollPresetStrength, 1.37);
}

TEST(ScrollingSettingsTest, SelectingAPresetKeepsStrengthAndSmoothness) {
    ScrollingWorld world;
    world.model.scrollPresetStrength()->setValue(1.6);
    world.model.smoothness()->setValue(0.3);
    world.model.selectPreset(2);
    EXPECT_EQ(world.active().scrollPreset, ScrollPreset::extreme);
    EXPECT_DOUBLE_EQ(world.active().scrollPresetStrength, 1.6);
    EXPECT_DOUBLE_EQ(world.active().smoothness, 0.3);
    const QVariantList presets = world.model.presets();
    ASSERT_EQ(presets.size(), 3);
    const char* names[] = {"Precise", "Balanced", "Fluid"};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap card = presets[i].toMap();
        EXPECT_EQ(card["name"].toString(), names[i]);
        EXPECT_EQ(card["selected"].toBool(), i == 2);
    }
    world.model.selectPreset(3);  // no such preset
    EXPECT_EQ(world.active().scrollPreset, ScrollPreset::extreme);
}

TEST(ScrollingSettingsTest, RestoreDefaultsTouchesTheFourScrollFieldsOnly) {
    ScrollingWorld world;
    world.edit([](DeviceProfile& p) {
        p.smoothness = 0.2;
        p.invertScrollDirection = false;
        p.scrollPreset = ScrollPreset::balanced;
        p.scrollPresetStrength = 1.9;
        p.button4Action = ButtonAction::playPause;
        p.holdToPanDelay = 0.4;
        p.gestureButtonNumbers = {3, 4};
    });
    DeviceProfile expected = world.active();
    expected.smoothness = 0.62;
    expected.invertScrollDirection = true;
    expected.scrollPreset = ScrollPreset::aggressive;
    expected.scrollPresetStrength = 1.0;
    world.model.restoreDefaults();
    EXPECT_EQ(world.active(), expected);
}

// On Linux the desktop already turns the wheel its user's way: "Restore defaults" leaves it
// unreversed, and a profile stored reversed keeps it until then.
TEST(ScrollingSettingsTest, OnLinuxRestoreDefaultsLeavesTheWheelAsTheDesktopTurnsIt) {
    ScrollingWorld world(Wording::linuxDesktop);
    EXPECT_FALSE(world.model.invertScrollDirection()->value());
    world.edit([](DeviceProfile& p) { p.invertScrollDirection = true; });
    EXPECT_TRUE(world.model.invertScrollDirection()->value());
    world.model.restoreDefaults();
    EXPECT_FALSE(world.active().invertScrollDirection);
    EXPECT_TRUE(world.model.fineScrollSymbol().isEmpty()) << "no Option key on Linux";
    EXPECT_EQ(ScrollingWorld().model.fineScrollSymbol(), "option");
}

TEST(ScrollingSettingsTest, PerMouseEditsGoToTheSelectedMouse) {
    ScrollingWorld world;
    world.sim.state->applyToAllNonAppleMice = false;
    world.sim.state->activeDeviceID = std::string("mouse-7");
    world.model.invertScrollDirection()->setValue(false);
    const auto& profiles = world.sim.state->deviceProfiles.get();
    ASSERT_EQ(profiles.count("mouse-7"), 1u);
    EXPECT_FALSE(profiles.at("mouse-7").invertScrollDirection);
    EXPECT_EQ(profiles.count("__global"), 0u);
    EXPECT_FALSE(world.model.invertScrollDirection()->value());
    EXPECT_FALSE(world.model.sharedProfile());
    EXPECT_EQ(world.model.profileTargetName(), "Default mouse profile");
}

TEST(ScrollingSettingsTest, NoticeUnderTheTestListFollowsTheService) {
    ScrollingWorld world;
    struct Case {
        bool enabled, running;
        const char* notice;
    };
    for (const Case& c : {Case{true, false, "Complete setup to try enhanced scrolling."},
                          Case{false, false, "Resume Corvel to try your scroll settings."},
                          Case{true, true, ""}, Case{false, true, ""}}) {
        world.sim.state->isEnabled = c.enabled;
        world.sim.state->isEventTapRunning = c.running;
        EXPECT_EQ(world.model.testNotice(), c.notice) << c.enabled << c.running;
    }
}

TEST(ScrollingSettingsTest, APropertyNotifiesOnlyWhenItsOwnValueChanged) {
    ScrollingWorld world;
    int notices = 0, presets = 0, rows = 0;
    QObject::connect(&world.model, &ScrollingSettingsViewModel::testNoticeChanged,
                     [&notices] { ++notices; });
    QObject::connect(&world.model, &ProfilePageViewModel::presetsChanged,
                     [&presets] { ++presets; });
    QObject::connect(&world.model, &ScrollingSettingsViewModel::testRowsChanged,
                     [&rows] { ++rows; });
    world.sim.state->isEventTapRunning = true;
    EXPECT_EQ(notices, 1);
    world.model.selectPreset(0);
    world.sim.state->isEventTapRunning = true;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(presets, 1);
    EXPECT_EQ(rows, 0);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(presets, 2);
    EXPECT_EQ(rows, 1);
}

TEST(ScrollingSettingsTest, TestRowsAreNumberedWithTheFourTextsInTurn) {
    ScrollingWorld world;
    const QVariantList rows = world.model.testRows();
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows[0].toMap()["number"].toString(), "01");
    EXPECT_EQ(rows[23].toMap()["number"].toString(), "24");
    EXPECT_EQ(rows[0].toMap()["text"].toString(), "Small moves. Big difference.");
    EXPECT_EQ(rows[3].toMap()["text"].toString(), "Keep moving at your own pace.");
    EXPECT_EQ(rows[4].toMap()["text"], rows[0].toMap()["text"]);
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.testRows()[1].toMap()["text"].toString(), "Un día a día más fluido.");
}

// The picture of a notch follows every edit that shapes the glide, at once, and nothing else.
TEST(ScrollingSettingsTest, GlideOfANotchFollowsTheFeelDistanceSmoothnessAndDirection) {
    ScrollingWorld world;
    GlideCurve& glide = *world.model.glide();
    EXPECT_EQ(glide.caption().toStdString(), "One notch: 64 pixels over 0.77 s");
    int revisions = 0;
    QObject::connect(&glide, &GlideCurve::revisionChanged, [&revisions] { ++revisions; });

    GlidePreview reference;
    const auto expectFollows = [&](const char* what) {
        reference.compute(world.active(), 60);
        EXPECT_EQ(glide.predicted().totalVertical(), reference.pixels()) << what;
        EXPECT_EQ(glide.predicted().samples().size(), reference.plot().samples().size()) << what;
    };
    world.model.selectPreset(2);
    expectFollows("preset");
    world.model.scrollPresetStrength()->setValue(1.5);
    expectFollows("strength");
    world.model.smoothness()->setValue(0.2);
    expectFollows("smoothness");
    world.model.invertScrollDirection()->setValue(false);
    expectFollows("direction");
    EXPECT_LT(glide.predicted().totalVertical(), 0);
    EXPECT_EQ(revisions, 4);
    EXPECT_EQ(glide.caption().toStdString(), "One notch: 133 pixels over 0.53 s");

    // Nothing else works it out again; the language only rewrites its words.
    world.sim.state->isEventTapRunning = true;
    world.edit([](DeviceProfile& p) { p.panSensitivity = 3.0; });
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(revisions, 4);
    EXPECT_EQ(glide.caption().toStdString(),
              "Un paso de la rueda: 133\u00a0píxeles en 0,53\u00a0s");

    // The glide is the screen's: a faster screen gives more, shorter frames on the next change.
    world.sim.platform.screens.setScreens({Screen{1u, Rect{{0, 0}, 1440, 900}, 144}});
    world.model.selectPreset(0);
    EXPECT_EQ(glide.framesPerSecond(), 144);
    reference.compute(world.active(), 144);
    EXPECT_EQ(glide.predicted().samples().size(), reference.plot().samples().size());
}

TEST(ScrollingSettingsTest, TestListScrollsAreKeptAsTheRealGlideUntilAPause) {
    ScrollingWorld world;
    GlideCurve& glide = *world.model.glide();
    EXPECT_TRUE(glide.realCaption().isEmpty());
    auto& loop = world.sim.platform.runLoop;
    for (const qreal pixels : {3.0, 6.0, 8.0}) {
        glide.recordReal(pixels);
        loop.advanceBy(1.0 / 60);
    }
    ASSERT_EQ(glide.real().samples().size(), 3u);
    // Drawn from where the notch's first frame is, a frame apart.
    EXPECT_DOUBLE_EQ(glide.real().samples()[0].time, glide.predicted().samples()[0].time);
    EXPECT_NEAR(glide.real().samples()[2].time - glide.real().samples()[0].time, 2.0 / 60, 1e-9);
    EXPECT_EQ(glide.realCaption().toStdString(), "Your last scroll: 17 pixels");
    EXPECT_EQ(glide.realRevision(), 3);

    loop.advanceBy(GlideCurve::realPauseSeconds);
    glide.recordReal(-5);
    ASSERT_EQ(glide.real().samples().size(), 1u);
    EXPECT_EQ(glide.realCaption().toStdString(), "Your last scroll: 5 pixels");

    // Another feel: that scroll was of the settings before.
    int realChanges = 0;
    QObject::connect(&glide, &GlideCurve::realChanged, [&realChanges] { ++realChanges; });
    world.model.selectPreset(0);
    EXPECT_TRUE(glide.real().empty());
    EXPECT_TRUE(glide.realCaption().isEmpty());
    EXPECT_GE(realChanges, 1);
}

}  // namespace
}  // namespace corvel
