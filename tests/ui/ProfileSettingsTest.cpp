// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QMetaProperty>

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

    DeviceProfile active() const { return sim.state->getActiveProfile(); }
};

// How often each of a setting's two signals went out.
struct Heard {
    int value = 0;
    int text = 0;
};

template <class Setting>
Heard& listen(Setting& setting, Heard& heard) {
    QObject::connect(&setting, &Setting::valueChanged, [&heard] { ++heard.value; });
    QObject::connect(&setting, &Setting::valueTextChanged, [&heard] { ++heard.text; });
    return heard;
}

// What QML sees of a page: a property of its own type for each member holding one value, named
// after the member, and none for the lists and maps of buttons.
TEST(ProfileSettingsTest, EveryMemberHoldingOneValueIsATypedPropertyOfThePage) {
    SettingsWorld world;
    struct Case {
        const char* member;
        const QMetaObject* type;  // null: no property
    };
    const Case cases[] = {
        {"smoothness", &ProfileNumber::staticMetaObject},
        {"invertScrollDirection", &ProfileFlag::staticMetaObject},
        {"scrollPreset", &ProfileChoice::staticMetaObject},
        {"scrollPresetStrength", &ProfileNumber::staticMetaObject},
        {"middleButtonBehavior", &ProfileChoice::staticMetaObject},
        {"button2Action", &ProfileChoice::staticMetaObject},
        {"button3Action", &ProfileChoice::staticMetaObject},
        {"button4Action", &ProfileChoice::staticMetaObject},
        {"buttonShortcuts", nullptr},
        {"button5Action", &ProfileChoice::staticMetaObject},
        {"gesturesEnabled", &ProfileFlag::staticMetaObject},
        {"holdToPanEnabled", &ProfileFlag::staticMetaObject},
        {"holdToPanDelay", &ProfileNumber::staticMetaObject},
        {"panSensitivity", &ProfileNumber::staticMetaObject},
        {"panInertiaDuration", &ProfileNumber::staticMetaObject},
        {"gestureButtonNumbers", nullptr},
        {"gestureActionsByButton", nullptr},
    };
    const QMetaObject* page = world.model.metaObject();
    for (const Case& c : cases) {
        const int index = page->indexOfProperty(c.member);
        if (!c.type) {
            EXPECT_EQ(index, -1) << c.member;
            continue;
        }
        ASSERT_GE(index, 0) << c.member;
        const QMetaProperty property = page->property(index);
        EXPECT_TRUE(property.isConstant()) << c.member;
        EXPECT_EQ(property.metaType().metaObject(), c.type) << c.member;
        auto* setting = property.read(&world.model).value<ProfileSetting*>();
        ASSERT_NE(setting, nullptr) << c.member;
        EXPECT_EQ(setting->name(), c.member);
        EXPECT_EQ(setting->metaObject(), c.type) << c.member;
    }
    EXPECT_DOUBLE_EQ(world.model.holdToPanDelay()->minimum(), 0.08);
    EXPECT_DOUBLE_EQ(world.model.holdToPanDelay()->maximum(), 0.45);
    EXPECT_DOUBLE_EQ(world.model.panSensitivity()->maximum(), 4.5);
    EXPECT_EQ(world.model.button4Action()->value(), 2);  // Back
    EXPECT_EQ(world.model.button4Action()->valueText(), "Back");
    EXPECT_EQ(world.model.middleButtonBehavior()->valueText(), "");
    EXPECT_TRUE(world.model.gesturesEnabled()->value());
}

TEST(ProfileSettingsTest, ANumberNotFiniteOrAnIndexNamingNoCaseStoresNothing) {
    SettingsWorld world;
    const DeviceProfile before = world.active();
    for (double number :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        world.model.smoothness()->setValue(number);
    }
    for (int index : {3, -1, 1 << 30})
        world.model.scrollPreset()->setValue(index);
    world.model.button5Action()->setValue(8);
    EXPECT_EQ(world.saves, 0);
    EXPECT_EQ(world.active(), before);

    world.model.scrollPreset()->setValue(2);
    world.model.invertScrollDirection()->setValue(false);
    world.model.smoothness()->setValue(7.0);
    EXPECT_EQ(world.active().scrollPreset, ScrollPreset::extreme);
    EXPECT_FALSE(world.active().invertScrollDirection);
    EXPECT_DOUBLE_EQ(world.active().smoothness, 1.0);
    EXPECT_EQ(world.saves, 3);
}

TEST(ProfileSettingsTest, EachSettingNotifiesOnlyWhenItsOwnValueOrTextChanged) {
    SettingsWorld world;
    Heard smoothness, strength;
    listen(*world.model.smoothness(), smoothness);
    listen(*world.model.scrollPresetStrength(), strength);

    world.model.smoothness()->setValue(0.3);
    EXPECT_EQ(smoothness.value, 1);
    EXPECT_EQ(smoothness.text, 1);
    EXPECT_EQ(strength.value + strength.text, 0);

    // Stored again (every edit saves), but nothing a view shows changed.
    world.model.smoothness()->setValue(0.3);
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
    EXPECT_EQ(world.model.scrollPresetStrength()->valueText(), QString::fromUtf8("1,50×"));
}

}  // namespace
}  // namespace corvel
