// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "models/DeviceProfile.h"
#include "models/SettingsDecodeError.h"

namespace corvel {
namespace {

using json = nlohmann::json;

DeviceProfile decode(const char* text) {
    return DeviceProfile::fromJson(json::parse(text));
}

std::string decodeError(const char* text) {
    try {
        decode(text);
    } catch (const SettingsDecodeError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DeviceProfileTest, EmptyRecordIsTheDefaultProfile) {
    EXPECT_EQ(decode("{}"), DeviceProfile::defaults());
    EXPECT_EQ(decode(R"({"smoothness": null, "gestureActionsByButton": {}})"),
              DeviceProfile::defaults());
}

struct ClampCase {
    const char* record;
    double DeviceProfile::*field;
    double expected;
};

TEST(DeviceProfileTest, OutOfRangeNumbersAreClampedToTheNearerBound) {
    const ClampCase cases[] = {
        {R"({"smoothness": 5})", &DeviceProfile::smoothness, 1.0},
        {R"({"smoothness": 0})", &DeviceProfile::smoothness, 0.15},
        {R"({"holdToPanDelay": 2})", &DeviceProfile::holdToPanDelay, 0.45},
        {R"({"panInertiaDuration": -1})", &DeviceProfile::panInertiaDuration, 0.0},
        {R"({"panSensitivity": 0})", &DeviceProfile::panSensitivity, 1.0},
        {R"({"scrollPresetStrength": 9})", &DeviceProfile::scrollPresetStrength, 2.0},
        {R"({"scrollPresetStrength": 1.25})", &DeviceProfile::scrollPresetStrength, 1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(decode(c.record).*c.field, c.expected) << c.record;
    }
}

TEST(DeviceProfileTest, GestureButtonsAreNormalisedAndReceiveTheFallbackSet) {
    const auto profile = decode(R"({"gestureButtonNumbers": [7, 1, 7, 40, 3]})");
    EXPECT_EQ(profile.gestureButtonNumbers, (std::vector<int>{3, 7}));
    ASSERT_EQ(profile.gestureActionsByButton.size(), 2u);
    EXPECT_EQ(profile.gestureActionsByButton.at(3), ButtonGestureActions::standardSwipeSet());
    EXPECT_EQ(profile.gestureActionsByButton.at(7), ButtonGestureActions::standardSwipeSet());

    const auto none = decode(R"({"gestureButtonNumbers": [], "gesturesEnabled": true})");
    EXPECT_TRUE(none.gestureButtonNumbers.empty());
    EXPECT_TRUE(none.gestureActionsByButton.empty());
}

TEST(DeviceProfileTest, LegacySwipeMembersMigrateToEveryGestureButton) {
    const auto profile = decode(R"({"swipeLeftAction": "Next Space"})");
    const ButtonGestureActions expected{GestureAction::nextSpace, GestureAction::nextSpace,
                                        GestureAction::missionControl, GestureAction::appExpose};
    EXPECT_EQ(profile.gestureActionsByButton, (std::map<int, ButtonGestureActions>{{2, expected}}));
    EXPECT_FALSE(profile.toJson().contains("swipeLeftAction"));
}

TEST(DeviceProfileTest, ActionMapDropsInvalidButtonsKeepsOthersAndFillsGestureButtons) {
    const auto profile = decode(R"({
        "gestureButtonNumbers": [2, 3],
        "swipeUpAction": "Launchpad",
        "gestureActionsByButton": {
            "1":  {"swipeLeftAction": "None", "swipeRightAction": "None", "swipeUpAction": "None", "swipeDownAction": "None"},
            "32": {"swipeLeftAction": "None", "swipeRightAction": "None", "swipeUpAction": "None", "swipeDownAction": "None"},
            "5":  {"swipeLeftAction": "Show Desktop", "swipeRightAction": "None", "swipeUpAction": "None", "swipeDownAction": "None"},
            "2":  {"swipeLeftAction": "Launchpad", "swipeRightAction": "None", "swipeUpAction": "None", "swipeDownAction": "Pan / 2-Finger Scroll"}
        }})");
    EXPECT_EQ(profile.gestureActionsByButton.count(1), 0u);
    EXPECT_EQ(profile.gestureActionsByButton.count(32), 0u);
    EXPECT_EQ(profile.gestureActionsByButton.at(5).swipeLeftAction, GestureAction::showDesktop);
    EXPECT_EQ(profile.gestureActionsByButton.at(2).swipeDownAction, GestureAction::panScroll);
    EXPECT_EQ(profile.gestureActionsByButton.at(3).swipeUpAction, GestureAction::launchpad);
}

TEST(DeviceProfileTest, MalformedRecordsAreRejectedNamingTheMember) {
    const struct {
        const char* record;
        const char* message;
    } cases[] = {
        {R"({"smoothness": "high"})", "smoothness: expected a number, found a string"},
        {R"({"invertScrollDirection": 1})", "invertScrollDirection: expected true or false"},
        {R"({"scrollPreset": "balanced"})",
         "scrollPreset: \"balanced\" is not a ScrollPreset value"},
        {R"({"button3Action": "Paste"})", "button3Action: \"Paste\" is not a ButtonAction value"},
        {R"({"buttonShortcuts": {"4": {"keyCode": 1, "label": "A"}}})",
         "buttonShortcuts[\"4\"].modifiers: required member is missing"},
        {R"({"buttonShortcuts": {"4": {"keyCode": 70000, "modifiers": 0, "label": "A"}}})",
         "buttonShortcuts[\"4\"].keyCode: key code 70000 is outside 0 to 65535"},
        {R"({"buttonShortcuts": {"4": {"keyCode": 1, "modifiers": -1, "label": "A"}}})",
         "buttonShortcuts[\"4\"].modifiers: modifiers are negative"},
        {R"({"buttonShortcuts": {"four": {"keyCode": 1, "modifiers": 0, "label": "A"}}})",
         "buttonShortcuts[\"four\"]: member name is not a button number"},
        {R"({"gestureActionsByButton": {"2": {"swipeLeftAction": "None"}}})",
         "gestureActionsByButton[\"2\"].swipeRightAction: required member is missing"},
        {R"({"gestureButtonNumbers": [2.5]})", "gestureButtonNumbers[0]: expected an integer"},
        {R"({"swipeDownAction": "Sideways"})",
         "swipeDownAction: \"Sideways\" is not a GestureAction"},
        {R"([1])", "expected an object, found an array"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(decodeError(c.record).find(c.message), std::string::npos)
            << c.record << " gave: " << decodeError(c.record);
    }
    EXPECT_EQ(decode(R"({"scrollPreset": "Balanced"})").scrollPreset, ScrollPreset::balanced);
}

TEST(DeviceProfileTest, NumbersAndKeysBeyondTheRangeOfAButtonAreRepairedOrRejectedSafely) {
    const auto profile = decode(R"({
        "gestureButtonNumbers": [1e300, -1e300, 4.0, 2],
        "buttonShortcuts": {"0004": {"keyCode": 1, "modifiers": 0, "label": "A"}},
        "gestureActionsByButton": {"99999999999": {"swipeLeftAction": "None", "swipeRightAction": "None", "swipeUpAction": "None", "swipeDownAction": "None"}}})");
    EXPECT_EQ(profile.gestureButtonNumbers, (std::vector<int>{2, 4}));
    EXPECT_EQ(profile.buttonShortcuts.count(4), 1u);
    EXPECT_EQ(profile.gestureActionsByButton.size(), 2u);
    EXPECT_NE(
        decodeError(
            R"({"buttonShortcuts": {"99999999999": {"keyCode": 1, "modifiers": 0, "label": "A"}}})")
            .find("button number is out of range"),
        std::string::npos);
    EXPECT_NE(decodeError(
                  R"({"buttonShortcuts": {"4": {"keyCode": 1e19, "modifiers": 0, "label": "A"}}})")
                  .find("is outside 0 to 65535"),
              std::string::npos);
}

TEST(DeviceProfileTest, SetGestureButtonEnabled) {
    DeviceProfile profile;
    profile.setGestureButtonEnabled(1, true);
    profile.setGestureButtonEnabled(32, true);
    EXPECT_EQ(profile, DeviceProfile::defaults());

    profile.gestureActionsByButton[2].swipeUpAction = GestureAction::launchpad;
    profile.setGestureButtonEnabled(4, true);
    EXPECT_EQ(profile.gestureButtonNumbers, (std::vector<int>{2, 4}));
    EXPECT_EQ(profile.gestureActionsByButton.at(4), ButtonGestureActions::standardSwipeSet());

    profile.setGestureButtonEnabled(2, false);
    EXPECT_EQ(profile.gestureButtonNumbers, (std::vector<int>{4}));
    profile.setGestureButtonEnabled(2, true);
    EXPECT_EQ(profile.gestureActionsByButton.at(2).swipeUpAction, GestureAction::launchpad)
        << "re-enabling restores the button's earlier actions";
}

TEST(DeviceProfileTest, EncodesAllSeventeenMembersInOrder) {
    const auto record = DeviceProfile::defaults().toJson();
    std::vector<std::string> names;
    for (const auto& [name, value] : record.items())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "smoothness", "invertScrollDirection", "scrollPreset",
                         "scrollPresetStrength", "middleButtonBehavior", "button2Action",
                         "button3Action", "button4Action", "buttonShortcuts", "button5Action",
                         "gesturesEnabled", "holdToPanEnabled", "holdToPanDelay", "panSensitivity",
                         "panInertiaDuration", "gestureButtonNumbers", "gestureActionsByButton"}));
    EXPECT_EQ(record["scrollPreset"], "Aggressive");
    EXPECT_EQ(record["middleButtonBehavior"], "Gesture Trigger");
    EXPECT_EQ(record["gestureActionsByButton"]["2"]["swipeDownAction"], "App Exposé");
}

// Random valid profiles survive a round trip through their JSON text unchanged.
TEST(DeviceProfileTest, RoundTripOfRandomValidProfiles) {
    std::mt19937 rng(1234);
    const auto real = [&](DeviceProfile::Range r) {
        return std::uniform_real_distribution<double>(r.min, r.max)(rng);
    };
    const auto pick = [&](auto size) { return static_cast<std::size_t>(rng() % size); };
    for (int i = 0; i < 200; ++i) {
        DeviceProfile p;
        p.smoothness = real(DeviceProfile::smoothnessRange);
        p.invertScrollDirection = rng() % 2 == 0;
        p.scrollPreset = allCases<ScrollPreset>()[pick(3u)].value;
        p.scrollPresetStrength = real(DeviceProfile::scrollPresetStrengthRange);
        p.button3Action = allCases<ButtonAction>()[pick(8u)].value;
        p.buttonShortcuts[static_cast<int>(rng() % 40)] = {
            static_cast<std::uint16_t>(rng() % 65536), 0x100000u | 0x20000u, "⌘⇧K é"};
        p.holdToPanDelay = real(DeviceProfile::holdToPanDelayRange);
        p.panSensitivity = real(DeviceProfile::panSensitivityRange);
        p.panInertiaDuration = real(DeviceProfile::panInertiaDurationRange);
        for (int b = 0; b < 3; ++b)
            p.setGestureButtonEnabled(2 + static_cast<int>(rng() % 30), true);
        p.gestureActionsByButton[2].swipeLeftAction = allCases<GestureAction>()[pick(8u)].value;
        const auto text = p.toJson().dump(2);
        EXPECT_EQ(DeviceProfile::fromJson(json::parse(text)), p) << text;
    }
}

}  // namespace
}  // namespace corvel
