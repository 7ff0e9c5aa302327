// SPDX-License-Identifier: GPL-3.0-or-later
// Each mouse's own profile on mocked Linux devices: the back end says which mouse every event
// came from, by the id the device list gives it, and the router follows that mouse's profile.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LinuxWorld.h"
#include "backends/linux/LinuxHidService.h"
#include "models/MouseDevice.h"

namespace corvel::test {
namespace {

std::int64_t sum(const std::vector<RawEvent>& events, std::uint16_t type, std::uint16_t code) {
    std::int64_t total = 0;
    for (const RawEvent& e : events) {
        if (e.type == type && e.code == code) total += e.value;
    }
    return total;
}

const std::vector<std::uint16_t> buttons{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};

// A trackball that scrolls the other way round and has no gestures, a gaming mouse with the
// strongest feel, gestures on its side button and its extra button left alone, and a plain
// mouse without a profile of its own, each with its own ids.
struct TwoProfilesWorld : RoutedLinuxWorld {
    MockInput::Mouse trackball =
        addMouse({.name = "Trackball", .vendor = 0x047d, .product = 0x2041, .keys = buttons}, 5);
    MockInput::Mouse gaming =
        addMouse({.name = "Gaming Mouse", .vendor = 0x1532, .product = 0x0084, .keys = buttons}, 6);
    MockInput::Mouse plain =
        addMouse({.name = "Plain Mouse", .vendor = 0x093a, .product = 0x2510, .keys = buttons}, 7);
    std::map<std::string, std::string> idByName;  // as the device list names them
    std::vector<Event> seen;                      // every event the mice sent, with its mouse

    TwoProfilesWorld() {
        start();
        events->observeInput([this](const Event& e) { seen.push_back(e); });
        LinuxHidService hid(*mice, platform.runLoop);
        auto manager = hid.createManager();
        manager->setDeviceMatching({{1, 2}});
        for (const HidDeviceRef& device :
             manager->copyDevices().value_or(std::vector<HidDeviceRef>{})) {
            if (const auto record = MouseDevice::from(*device)) idByName[record->name] = record->id;
        }
        startRouting();
        state->applyToAllNonAppleMice = false;
        DeviceProfile turned;
        turned.invertScrollDirection = !turned.invertScrollDirection;
        turned.gesturesEnabled = false;
        state->updateProfile(turned, idByName["Trackball"]);
        DeviceProfile strong;
        strong.scrollPreset = ScrollPreset::extreme;
        strong.scrollPresetStrength = 2.0;
        strong.gestureButtonNumbers = {3};
        strong.gestureActionsByButton = {{3, ButtonGestureActions::standardSwipeSet()}};
        strong.button4Action = ButtonAction::systemDefault;
        state->updateProfile(strong, idByName["Gaming Mouse"]);
        state->activeDeviceID = idByName["Plain Mouse"];  // selected, with no profile yet
    }

    void send(MockInput::Mouse& mouse, const std::vector<RawEvent>& frame) {
        mouse.node->send(frame);
        pump();
    }
    // The pixels of the scroll events posted since `from`.
    std::int64_t scrolledSince(std::size_t from) const {
        std::int64_t pixels = 0;
        for (std::size_t i = from; i < spy->posts.size(); ++i) {
            if (spy->posts[i].type == EventType::scrollWheel)
                pixels += spy->posts[i].verticalScroll.pointDelta;
        }
        return pixels;
    }
    // The pixels of one notch of `mouse`, played out whole (give or take the one a fraction
    // may round to).
    double glide(MockInput::Mouse& mouse) {
        const std::size_t from = spy->posts.size();
        send(mouse, {{EV_REL, REL_WHEEL, 1}});
        platform.runLoop.advanceBy(2.0);
        return static_cast<double>(scrolledSince(from));
    }
    std::vector<RawEvent> keysOf(const std::string& clone) {
        std::vector<RawEvent> keys;
        for (const RawEvent& e : cloneEvents(clone)) {
            if (e.type == EV_KEY) keys.push_back(e);
        }
        return keys;
    }
};

TEST(LinuxPerMouseProfiles, EveryEventCarriesTheIdTheDeviceListGivesItsMouse) {
    TwoProfilesWorld w;
    ASSERT_EQ(w.idByName.size(), 3u);
    EXPECT_NE(w.idByName["Trackball"], w.idByName["Gaming Mouse"]);
    w.send(w.trackball, {{EV_REL, REL_X, 1}});
    w.send(w.gaming, {{EV_REL, REL_X, 1}});
    w.send(w.plain, {{EV_KEY, BTN_LEFT, 1}});
    w.send(w.plain, {{EV_KEY, BTN_LEFT, 0}});
    ASSERT_EQ(w.seen.size(), 4u);
    const char* names[] = {"Trackball", "Gaming Mouse", "Plain Mouse", "Plain Mouse"};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(w.seen[i].device) << i;
        EXPECT_EQ(w.seen[i].device->text(), w.idByName[names[i]]);
    }
    // The router says which one was used last, once the moment has passed.
    w.platform.runLoop.advanceBy(EventTapManager::mouseInUseReportInterval);
    EXPECT_EQ(w.state->lastUsedDeviceID.get(), w.idByName["Plain Mouse"]);
}

// Frame by frame, one mouse after the other: each one's buttons follow its own profile.
TEST(LinuxPerMouseProfiles, ButtonsAndGesturesFollowEachMousesOwnProfileFrameByFrame) {
    TwoProfilesWorld w;
    w.send(w.trackball, {{EV_KEY, BTN_EXTRA, 1}});  // back: swallowed
    w.send(w.gaming, {{EV_KEY, BTN_EXTRA, 1}});     // its own click: passes
    w.send(w.trackball, {{EV_REL, REL_X, 3}});
    w.send(w.gaming, {{EV_KEY, BTN_EXTRA, 0}});
    w.send(w.trackball, {{EV_KEY, BTN_EXTRA, 0}});   // back runs: a click of button 3
    w.send(w.trackball, {{EV_KEY, BTN_MIDDLE, 1}});  // no gestures on the trackball
    w.send(w.gaming, {{EV_REL, REL_Y, 2}});
    w.send(w.trackball, {{EV_KEY, BTN_MIDDLE, 0}});
    const std::vector<RawEvent> trackballKeys{{EV_KEY, BTN_SIDE, 1},
                                              {EV_KEY, BTN_SIDE, 0},
                                              {EV_KEY, BTN_MIDDLE, 1},
                                              {EV_KEY, BTN_MIDDLE, 0}};
    EXPECT_EQ(w.keysOf("Trackball"), trackballKeys);
    const std::vector<RawEvent> gamingKeys{{EV_KEY, BTN_EXTRA, 1}, {EV_KEY, BTN_EXTRA, 0}};
    EXPECT_EQ(w.keysOf("Gaming Mouse"), gamingKeys);

    // The gaming mouse's side button is its gesture button: held and moved right, the next
    // workspace's keys are pressed, and the button never reaches the desktop.
    w.send(w.gaming, {{EV_KEY, BTN_SIDE, 1}});
    for (int i = 0; i < 4; ++i)
        w.send(w.gaming, {{EV_REL, REL_X, 10}});
    w.send(w.gaming, {{EV_KEY, BTN_SIDE, 0}});
    w.platform.runLoop.advanceBy(0.1);
    EXPECT_EQ(sum(w.cloneEvents("Corvel virtual keyboard"), EV_KEY, KEY_RIGHT), 1);
    EXPECT_EQ(w.keysOf("Gaming Mouse"), gamingKeys);
}

TEST(LinuxPerMouseProfiles, EachWheelGlidesWithItsOwnFeelAndAnotherNotchEndsTheGlide) {
    TwoProfilesWorld w;
    const double trackball = w.glide(w.trackball);
    const double gaming = w.glide(w.gaming);
    EXPECT_NEAR(trackball, 64, 1) << "the other way round";
    EXPECT_LE(gaming, -170) << "extreme, at twice the strength";

    // The trackball's glide is under way when the gaming mouse's notch comes: it ends with its
    // closing event and the gaming mouse's own glide begins.
    std::size_t from = w.spy->posts.size();
    w.send(w.trackball, {{EV_REL, REL_WHEEL, 1}});
    w.platform.runLoop.advanceBy(0.03);
    EXPECT_GT(w.scrolledSince(from), 0);
    from = w.spy->posts.size();
    w.send(w.gaming, {{EV_REL, REL_WHEEL, 1}});
    ASSERT_EQ(w.spy->posts.size(), from + 1);
    EXPECT_EQ(w.spy->posts[from].scrollPhase, ScrollPhase::cancelled);
    w.platform.runLoop.advanceBy(2.0);
    EXPECT_NEAR(static_cast<double>(w.scrolledSince(from)), gaming, 1);
    EXPECT_EQ(w.spy->posts[from + 1].scrollPhase, ScrollPhase::began);
}

TEST(LinuxPerMouseProfiles, AMouseWithoutItsOwnProfileFollowsTheSelectedOne) {
    TwoProfilesWorld w;
    EXPECT_NEAR(w.glide(w.plain), -64, 1) << "the selected mouse has no profile: the defaults";
    w.state->activeDeviceID = w.idByName["Trackball"];
    EXPECT_NEAR(w.glide(w.plain), 64, 1);
    EXPECT_NEAR(w.glide(w.trackball), 64, 1);
    w.state->activeDeviceID = w.idByName["Gaming Mouse"];
    EXPECT_LE(w.glide(w.plain), -170);
    EXPECT_NEAR(w.glide(w.trackball), 64, 1) << "selecting a mouse changes nothing for the others";
}

TEST(LinuxPerMouseProfiles, WithTheSharedProfileEveryMouseScrollsAlike) {
    TwoProfilesWorld w;
    w.state->applyToAllNonAppleMice = true;
    EXPECT_NEAR(w.glide(w.trackball), -64, 1);
    EXPECT_NEAR(w.glide(w.gaming), -64, 1);
    EXPECT_NEAR(w.glide(w.plain), -64, 1);
    // The gaming mouse's extra button is back again, as in the shared profile.
    w.send(w.gaming, {{EV_KEY, BTN_EXTRA, 1}});
    w.send(w.gaming, {{EV_KEY, BTN_EXTRA, 0}});
    const std::vector<RawEvent> back{{EV_KEY, BTN_SIDE, 1}, {EV_KEY, BTN_SIDE, 0}};
    EXPECT_EQ(w.keysOf("Gaming Mouse"), back);
}

}  // namespace
}  // namespace corvel::test
