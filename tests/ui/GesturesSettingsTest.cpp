// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QVariantMap>

#include "ui/settings/GesturesSettingsViewModel.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

using Model = GesturesSettingsViewModel;

struct GesturesWorld {
    SimulatedUi sim;
    Model model{sim.context()};

    GesturesWorld() { model.appeared(); }

    DeviceProfile active() const { return sim.state->getActiveProfile(); }
    void edit(const std::function<void(DeviceProfile&)>& change, const std::string& id = "") {
        DeviceProfile p = active();
        change(p);
        sim.state->updateProfile(p, id);
    }
    QStringList segmentLabels() const {
        QStringList labels;
        for (const auto& segment : model.segments())
            labels << segment.toMap()["label"].toString();
        return labels;
    }
};

TEST(GesturesSettingsTest, SelectionStaysOnAGestureButton) {
    GesturesWorld world;
    world.edit([](DeviceProfile& p) { p.setGestureButtonEnabled(4, true); });
    world.model.setSelectedButton(4);
    EXPECT_EQ(world.model.selectedButton(), 4);
    EXPECT_EQ(world.model.selectedSegment(), 1);

    world.model.setGestureButton(4, false);  // unchecking the selected button
    EXPECT_EQ(world.model.selectedButton(), 2);
    world.model.setGestureButton(5, true);  // checking selects
    EXPECT_EQ(world.model.selectedButton(), 5);
    EXPECT_EQ(world.segmentLabels(), (QStringList{"Middle button", "Button 5"}));

    world.model.setGestureButton(2, false);
    world.model.setGestureButton(5, false);
    EXPECT_EQ(world.model.selectedButton(), 2);
    EXPECT_FALSE(world.model.hasGestureButtons());
    EXPECT_TRUE(world.model.segments().isEmpty());

    // A segment that is not a gesture button cannot be selected.
    world.model.setGestureButton(3, true);
    world.model.setSelectedButton(9);
    EXPECT_EQ(world.model.selectedButton(), 3);
}

TEST(GesturesSettingsTest, SelectionFollowsAnotherMouseAndTheSharedSwitch) {
    GesturesWorld world;
    world.edit([](DeviceProfile& p) { p.gestureButtonNumbers = {3, 4}; });
    EXPECT_EQ(world.model.selectedButton(), 3);
    world.model.setSelectedButton(4);
    world.sim.state->applyToAllNonAppleMice = false;
    world.edit([](DeviceProfile& p) { p.gestureButtonNumbers = {5}; }, "mouse-1");
    world.sim.state->activeDeviceID = std::string("mouse-1");
    EXPECT_EQ(world.model.selectedButton(), 5);
    world.sim.state->applyToAllNonAppleMice = true;
    EXPECT_EQ(world.model.selectedButton(), 3);
}

TEST(GesturesSettingsTest, ButtonsFromTheFileGetASegmentButNoCheckbox) {
    GesturesWorld world;
    world.edit([](DeviceProfile& p) { p.gestureButtonNumbers = {7}; });
    world.model.appeared();
    EXPECT_EQ(world.model.selectedButton(), 7);
    EXPECT_EQ(world.segmentLabels(), QStringList{"Button 7"});
    const QVariantList boxes = world.model.gestureButtons();
    ASSERT_EQ(boxes.size(), 4);
    QStringList labels;
    for (const auto& box : boxes) {
        labels << box.toMap()["label"].toString();
        EXPECT_FALSE(box.toMap()["checked"].toBool());
    }
    EXPECT_EQ(labels, (QStringList{"Middle", "Button 3", "Button 4", "Button 5"}));
}

TEST(GesturesSettingsTest, AppearingStartsFromButtonTwoWithTheTuningCollapsed) {
    GesturesWorld world;
    world.model.setGestureButton(3, true);
    world.model.setShowPanTuning(true);
    EXPECT_EQ(world.model.selectedButton(), 3);
    world.model.appeared();
    EXPECT_EQ(world.model.selectedButton(), 2);
    EXPECT_FALSE(world.model.showPanTuning());
}

TEST(GesturesSettingsTest, ANewGestureEntryStoresTheWholeStandardSet) {
    GesturesWorld world;
    // Button 3 is a gesture button without actions of its own.
    world.edit([](DeviceProfile& p) { p.gestureButtonNumbers = {2, 3}; });
    ASSERT_EQ(world.active().gestureActionsByButton.count(3), 0u);
    world.model.setSelectedButton(3);
    world.model.setDirectionAction(Model::up, 6);  // Show Desktop
    ButtonGestureActions expected = ButtonGestureActions::standardSwipeSet();
    expected.swipeUpAction = GestureAction::showDesktop;
    EXPECT_EQ(world.active().gestureActionsByButton.at(3), expected);
    EXPECT_EQ(world.active().gestureActionsByButton.at(2),
              ButtonGestureActions::standardSwipeSet());
    EXPECT_EQ(world.model.directions()[Model::up].toMap()["actionIndex"].toInt(), 6);
    EXPECT_EQ(world.model.directions()[Model::left].toMap()["actionIndex"].toInt(), 3);
}

TEST(GesturesSettingsTest, DirectionTitlesAreLowerCasedInTheirLanguage) {
    GesturesWorld world;
    const QVariantList tiles = world.model.directions();
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[0].toMap()["title"].toString(), "Swipe left");
    EXPECT_EQ(tiles[3].toMap()["accessibleName"].toString(), "Swipe down action");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.directions()[0].toMap()["title"].toString(),
              "Deslizar hacia la izquierda");
    EXPECT_EQ(world.model.actionNames().size(), 8);
}

TEST(GesturesSettingsTest, PanValueTextsAtTheDefaultsAndTheEnds) {
    GesturesWorld world;
    EXPECT_EQ(world.model.holdToPanDelay()->valueText(), "180 ms");
    EXPECT_EQ(world.model.panSensitivity()->valueText(), QString::fromUtf8("2.35×"));
    EXPECT_EQ(world.model.panInertiaDuration()->valueText(), "62%");
    struct Case {
        double delay, sensitivity, momentum;
        const char *delayText, *sensitivityText, *momentumText;
    };
    for (const Case& c : {Case{0.08, 1.0, 0.0, "80 ms", "1.00×", "0%"},
                          Case{0.45, 4.5, 1.0, "450 ms", "4.50×", "100%"},
                          Case{0.0, 9.0, -1.0, "80 ms", "4.50×", "0%"}}) {
        world.model.holdToPanDelay()->setValue(c.delay);
        world.model.panSensitivity()->setValue(c.sensitivity);
        world.model.panInertiaDuration()->setValue(c.momentum);
        EXPECT_EQ(world.model.holdToPanDelay()->valueText(), c.delayText);
        EXPECT_EQ(world.model.panSensitivity()->valueText(), QString::fromUtf8(c.sensitivityText));
        EXPECT_EQ(world.model.panInertiaDuration()->valueText(), c.momentumText);
    }
}

TEST(GesturesSettingsTest, RestorePanDefaultsTouchesThePanSettingsOnly) {
    GesturesWorld world;
    world.model.holdToPanDelay()->setValue(0.3);
    world.model.panSensitivity()->setValue(4.0);
    world.model.panInertiaDuration()->setValue(0.1);
    world.model.holdToPanEnabled()->setValue(false);
    world.model.setGestureButton(3, true);
    DeviceProfile expected = world.active();
    expected.holdToPanDelay = 0.18;
    expected.panSensitivity = 2.35;
    expected.panInertiaDuration = 0.62;
    world.model.restorePanDefaults();
    EXPECT_EQ(world.active(), expected);
}

}  // namespace
}  // namespace corvel
