#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ui/settings/ScrollingSettingsViewModel.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

// The settings as a page has them, with every stored change of the profile counted.
struct SettingsWorld {
    SimulatedUi sim;
    ScrollingSettingsViewModel model{sim.context()};
    int saves = 0;
    Subscription counting =
        sim.state->deviceProfiles.subscribeStored([this](const DeviceProfileMap&) { ++saves; });

    ProfileSetting& setting(const char* member) { return *model.setting(member); }
    DeviceProfile active() const { return sim.state->getActiveProfile(); }
};

// How often each of a setting's two signals went out.
struct Heard {
    int value = 0;
    int text = 0;
};

Heard& listen(ProfileSetting& setting, Heard& heard) {
    QObject::connect(&setting, &ProfileSetting::valueChanged, [&heard] { ++heard.value; });
    QObject::connect(&setting, &ProfileSetting::valueTextChanged, [&heard] { ++heard.text; });
    return heard;
}

TEST(ProfileSettingsTest, EveryMemberHoldingOneValueIsASettingWithItsRange) {
    SettingsWorld world;
    QStringList names;
    for (const char* name :
         {"smoothness", "invertScrollDirection", "scrollPreset", "scrollPresetStrength",
          "middleButtonBehavior", "button2Action", "button3Action", "button4Action",
          "button5Action", "gesturesEnabled", "holdToPanEnabled", "holdToPanDelay",
          "panSensitivity", "panInertiaDuration"}) {
        ASSERT_NE(world.model.setting(name), nullptr) << name;
        names << world.setting(name).name();
    }
    EXPECT_EQ(names.size(), 14);
    // The lists and maps of buttons are edited one button at a time, by the pages.
    for (const char* name :
         {"buttonShortcuts", "gestureButtonNumbers", "gestureActionsByButton", "Smoothness", ""}) {
        EXPECT_EQ(world.model.setting(name), nullptr) << name;
    }
    EXPECT_DOUBLE_EQ(world.setting("holdToPanDelay").minimum(), 0.08);
    EXPECT_DOUBLE_EQ(world.setting("holdToPanDelay").maximum(), 0.45);
    EXPECT_DOUBLE_EQ(world.setting("panSensitivity").maximum(), 4.5);
    EXPECT_EQ(world.setting("button4Action").value(), QVariant(2));  // Back
    EXPECT_EQ(world.setting("button4Action").valueText(), "Back");
    EXPECT_EQ(world.setting("middleButtonBehavior").valueText(), "");
    EXPECT_EQ(world.setting("gesturesEnabled").value(), QVariant(true));
}

TEST(ProfileSettingsTest, AValueOfAnotherKindOrANumberNotFiniteStoresNothing) {
    SettingsWorld world;
    const DeviceProfile before = world.active();
    struct Case {
        const char* member;
        QVariant value;
    };
    const Case rejected[] = {
        {"smoothness", std::numeric_limits<double>::quiet_NaN()},
        {"smoothness", std::numeric_limits<double>::infinity()},
        {"smoothness", QStringLiteral("0.5")},
        {"smoothness", true},
        {"invertScrollDirection", 0},
        {"invertScrollDirection", QStringLiteral("false")},
        {"scrollPreset", 3},
        {"scrollPreset", -1},
        {"scrollPreset", 1.5},
        {"scrollPreset", QStringLiteral("2")},
        {"button5Action", QStringLiteral("Back")},
        {"smoothness", QVariant()},
    };
    for (const Case& c : rejected) {
        world.setting(c.member).setValue(c.value);
        EXPECT_EQ(world.saves, 0) << c.member << " " << c.value.toString().toStdString();
    }
    EXPECT_EQ(world.active(), before);

    // A script's numbers are doubles; a whole one chooses.
    world.setting("scrollPreset").setValue(2.0);
    world.setting("invertScrollDirection").setValue(false);
    EXPECT_EQ(world.active().scrollPreset, ScrollPreset::extreme);
    EXPECT_FALSE(world.active().invertScrollDirection);
    EXPECT_EQ(world.saves, 2);
}

TEST(ProfileSettingsTest, EachSettingNotifiesOnlyWhenItsOwnValueOrTextChanged) {
    SettingsWorld world;
    Heard smoothness, strength;
    listen(world.setting("smoothness"), smoothness);
    listen(world.setting("scrollPresetStrength"), strength);

    world.setting("smoothness").setValue(0.3);
    EXPECT_EQ(smoothness.value, 1);
    EXPECT_EQ(smoothness.text, 1);
    EXPECT_EQ(strength.value + strength.text, 0);

    // Stored again (every edit saves), but nothing a view shows changed.
    world.setting("smoothness").setValue(0.3);
    EXPECT_EQ(world.saves, 2);
    EXPECT_EQ(smoothness.value, 1);

    // "1.00×" becomes "1,00×"; "30%" stays.
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(strength.text, 1);
    EXPECT_EQ(strength.value, 0);
    EXPECT_EQ(smoothness.text, 1);

    world.sim.state->isEventTapRunning = true;
    world.sim.appearance.choice = "dark";
    EXPECT_EQ(smoothness.value + smoothness.text, 2);
    EXPECT_EQ(strength.value + strength.text, 1);

    // Another mouse's profile is another value.
    DeviceProfile own;
    own.scrollPresetStrength = 1.5;
    world.sim.state->deviceProfiles = DeviceProfileMap{{"mouse-1", own}};
    world.sim.state->activeDeviceID = std::string("mouse-1");
    world.sim.state->applyToAllNonAppleMice = false;
    EXPECT_EQ(strength.value, 1);
    EXPECT_EQ(world.setting("scrollPresetStrength").valueText(), QString::fromUtf8("1,50×"));
}

}  // namespace
}  // namespace corvel
