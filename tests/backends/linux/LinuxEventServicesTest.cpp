// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "LinuxWorld.h"

namespace corvel::test {
namespace {

// Drives mocked mice through the Linux event services and checks what comes out at each end. A
// frame sent to a mouse's node is read when the loop is pumped, offered to the handler as events,
// and written to that mouse's clone unless the handler swallows it. The tests compare the
// handler's record, the clone's events, the grab state and the log lines. A mouse is grabbed only
// while a session tap exists, so the tests start the services, create the tap, send, pump and then
// check.
const RawEvent syn{EV_SYN, SYN_REPORT, 0};

// Flattens frames written without their closing event into the stream a clone is expected to hold,
// with one SYN_REPORT after each frame. Frames of one and two events give 2 + 3 = 5 events.
std::vector<RawEvent> withSyn(const std::vector<std::vector<RawEvent>>& frames) {
    std::vector<RawEvent> out;
    for (const auto& frame : frames) {
        out.insert(out.end(), frame.begin(), frame.end());
        out.push_back(syn);
    }
    return out;
}

// The order of the members matters. The recording is loaded before the constructor's body asks for
// its capabilities, and the tap comes after the handler it reports to, so it is destroyed first
// and never outlives it.
struct RecordedStream : LinuxWorld {
    EvemuRecording recording;
    MockInput::Mouse mouse;
    RecordingHandler handler;
    std::unique_ptr<EventTap> tap;

    explicit RecordedStream(const std::string& file)
        : recording(EvemuRecording::load(dataPath(file))) {
        mouse = addMouse(recording.spec);
        start();
        // The complement of an empty mask has every bit set, so no event type is filtered out
        // before the handler.
        tap = events->createSessionTap(~EventMask{0}, handler);
    }

    void play() {
        for (const auto& frame : recording.frames)
            mouse.node->send(frame);
        pump();
    }

    // Sums one figure over the seen events of a single type, or gives 0 if there were none.
    // Passing `one` as the part turns the sum into a count.
    double total(EventType type, double (*part)(const Event&)) const {
        double sum = 0;
        for (const Event& e : handler.seen) {
            if (e.type == type) sum += part(e);
        }
        return sum;
    }
};

// One wheel notch, 120 high-resolution units, reads as 1.0 here.
double vertical(const Event& e) {
    return e.verticalScroll.fixedPtDelta.toDouble();
}
double horizontal(const Event& e) {
    return e.horizontalScroll.fixedPtDelta.toDouble();
}
double one(const Event&) {
    return 1;
}

TEST(LinuxEventServices, ReadsAHighResolutionWheelMouse) {
    RecordedStream w("wheel-mouse-hires.evemu");
    ASSERT_TRUE(w.tap);
    EXPECT_TRUE(w.mouse.node->grabbed());
    w.play();
    // Two notches up, one as eight high-resolution steps; a tilt to the right.
    EXPECT_DOUBLE_EQ(w.total(EventType::scrollWheel, vertical), 2.0);
    // The horizontal sign is the reverse of evdev's: a tilt to the right is positive there and
    // negative here.
    EXPECT_DOUBLE_EQ(w.total(EventType::scrollWheel, horizontal), -1.0);
    // One event for the whole notch, eight for the divided one (an eighth of a notch each) and one
    // for the tilt: 1 + 8 + 1.
    EXPECT_EQ(w.total(EventType::scrollWheel, one), 10);
    EXPECT_EQ(w.total(EventType::mouseMoved, one), 2);
    EXPECT_EQ(w.total(EventType::otherMouseDown, one), 1);
    EXPECT_EQ(w.total(EventType::otherMouseUp, one), 1);
    EXPECT_EQ(w.events->cursorLocation(), (Point{725, 449}));
    // Everything passed, so the clone sent on exactly what the mouse sent.
    EXPECT_EQ(w.cloneEvents("Test Hi-Res Wheel Mouse"), withSyn(w.recording.frames));
}

TEST(LinuxEventServices, GivesClassicWheelStepsTheirHighResolutionValue) {
    RecordedStream w("wheel-mouse-lores.evemu");
    w.play();
    EXPECT_DOUBLE_EQ(w.total(EventType::scrollWheel, vertical), -2.0);
    EXPECT_DOUBLE_EQ(w.total(EventType::scrollWheel, horizontal), 1.0);
    EXPECT_EQ(w.total(EventType::leftMouseDown, one), 1);
    // The clone announces a high-resolution wheel, whose readers ignore classic steps: each
    // step it passes on carries its high-resolution value as well.
    const auto clone = w.input.uinput().device("Test Wheel Mouse");
    EXPECT_TRUE(clone.rels[REL_WHEEL_HI_RES]);
    // A capability check: this button is never pressed in the recording, yet the clone must
    // announce it, since a uinput device can only send codes declared when it was created.
    EXPECT_TRUE(clone.keys[BTN_TASK]);
    EXPECT_EQ(clone.id.vendor, 0x046d);
    EXPECT_EQ(clone.id.product, 0xc077);
    // The added value is the step times 120, in the same frame as the step: -1 becomes -120.
    EXPECT_EQ(clone.events, withSyn({{{EV_REL, REL_X, -4}},
                                     {{EV_REL, REL_WHEEL, -1}, {EV_REL, REL_WHEEL_HI_RES, -120}},
                                     {{EV_REL, REL_WHEEL, -1}, {EV_REL, REL_WHEEL_HI_RES, -120}},
                                     {{EV_REL, REL_HWHEEL, -1}, {EV_REL, REL_HWHEEL_HI_RES, -120}},
                                     {{EV_KEY, BTN_LEFT, 1}},
                                     {{EV_KEY, BTN_LEFT, 0}}}));
}

TEST(LinuxEventServices, PassesOnOnlyWhatWasNotSwallowed) {
    LinuxWorld w;
    auto mouse = w.addMouse();
    w.start();
    RecordingHandler handler;
    handler.swallow = [](const Event& e) { return e.type == EventType::otherMouseDown; };
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    // Motion and a press share one frame, so swallowing the press must leave the motion and its
    // SYN_REPORT intact.
    mouse.node->send({{EV_REL, REL_X, 2}, {EV_KEY, BTN_SIDE, 1}});
    mouse.node->send({{EV_KEY, BTN_SIDE, 1}});    // nothing new: passed on as it came
    mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});  // swallowed whole: nothing sent
    w.pump();
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse"),
              withSyn({{{EV_REL, REL_X, 2}}, {{EV_KEY, BTN_SIDE, 1}}}));

    // With the tap switched off, everything passes untouched.
    tap->setEnabled(false);
    // Emptied so that the check below speaks only for the release.
    handler.seen.clear();
    mouse.node->send({{EV_KEY, BTN_MIDDLE, 0}});
    w.pump();
    EXPECT_TRUE(handler.seen.empty());
    // Four events from before, plus the release and its SYN_REPORT. The swallowed press left not
    // even a lone SYN_REPORT.
    EXPECT_EQ(w.cloneEvents("Test Wheel Mouse").size(), 6u);
}

TEST(LinuxEventServices, GrabsAMouseOnlyOnceNoButtonIsDown) {
    LinuxWorld w;
    auto mouse = w.addMouse();
    // Pressed before the tap exists. A grab now would keep the release from the desktop, which
    // would go on believing the button is down.
    mouse.node->send({{EV_KEY, BTN_LEFT, 1}});
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    EXPECT_FALSE(mouse.node->grabbed());
    EXPECT_EQ(w.events->grabbedMouseCount(), 0u);
    mouse.node->send({{EV_REL, REL_X, 5}});
    w.pump();
    EXPECT_FALSE(mouse.node->grabbed());
    EXPECT_TRUE(handler.seen.empty());  // the desktop had those; the router never sees them
    mouse.node->send({{EV_KEY, BTN_LEFT, 0}});
    w.pump();
    EXPECT_TRUE(mouse.node->grabbed());
    mouse.node->send({{EV_REL, REL_X, 5}});
    w.pump();
    // Only the motion after the grab counts; the release that ended the wait was not reported.
    ASSERT_EQ(handler.seen.size(), 1u);
    EXPECT_EQ(handler.seen[0].type, EventType::mouseMoved);
}

TEST(LinuxEventServices, HotPluggedMiceJoinAndRemovingTheTapLetsGo) {
    LinuxWorld w;
    auto first = w.addMouse();
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    auto second = w.addMouse({.name = "Second Mouse"}, 9, true);
    w.pump();
    EXPECT_TRUE(second.node->grabbed());
    EXPECT_EQ(w.events->grabbedMouseCount(), 2u);
    EXPECT_EQ(w.watcher.watchCount(), 3u);  // the monitor and two mice

    // Unplugged and back (as after a suspend, when a mouse comes back as a new device): taken
    // again.
    w.input.removeMouse(second);
    w.pump();
    EXPECT_EQ(w.events->mouseCount(), 1u);
    // The same name on another event number, so the mouse has to be taken as a new device.
    auto back = w.addMouse({.name = "Second Mouse"}, 10, true);
    w.pump();
    EXPECT_TRUE(back.node->grabbed());
    EXPECT_EQ(w.events->grabbedMouseCount(), 2u);

    tap.reset();
    EXPECT_FALSE(first.node->grabbed());
    EXPECT_FALSE(back.node->grabbed());
    EXPECT_EQ(w.events->mouseCount(), 0u);
    // Only the monitor's watch is left.
    EXPECT_EQ(w.watcher.watchCount(), 1u);
    for (const auto& device : w.input.uinput().devices())
        EXPECT_TRUE(device.destroyed) << device.name;
    EXPECT_FALSE(w.events->createEventSource(EventSourceState::hidSystem));
}

TEST(LinuxEventServices, BadDevicesAreSaidClearly) {
    LinuxWorld w;
    auto held = w.addMouse({.name = "Held Mouse"}, 5);
    held.node->setHeldByAnotherProgram(true);
    auto vanishing = w.addMouse({.name = "Vanishing Mouse"}, 6);
    auto fine = w.addMouse({.name = "Fine Mouse"}, 7);
    w.start();
    w.input.deleteNode(vanishing);  // gone between the scan and the open
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    ASSERT_TRUE(tap);
    w.pump();
    // The held mouse counts although it is not grabbed; the vanished one does not.
    EXPECT_EQ(w.events->mouseCount(), 2u);
    EXPECT_TRUE(fine.node->grabbed());
    // The mice are tried in turn, and neither failure stops the next one. The vanished mouse has
    // no state line, only its warning.
    EXPECT_EQ(w.log.lines(),
              (std::vector<std::string>{
                  "⚠️ The mouse at /dev/input/event5 is held by another program; Corvel takes "
                  "it once that program lets go",
                  "🖱️ /dev/input/event5: ungrabbed → settle → busy",
                  "⚠️ The mouse at /dev/input/event6 disappeared before it could be opened",
                  "🖱️ /dev/input/event7: ungrabbed → settle → grabbed"}));
}

TEST(LinuxEventServices, AMouseAnotherProgramHeldIsTakenOnceThatProgramLetsGo) {
    LinuxWorld w;
    auto mouse = w.addMouse();
    mouse.node->setHeldByAnotherProgram(true);
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    w.pump();
    EXPECT_FALSE(mouse.node->grabbed());
    // What the setup check names while it waits.
    EXPECT_EQ(w.events->busyMouseNames(), std::vector<std::string>{"Test Wheel Mouse"});
    mouse.node->setHeldByAnotherProgram(false);
    // Letting go does not itself bring the grab; the retry does. The two halves add up to exactly
    // one interval, so the grab must fall in the second.
    w.wait(GrabbedMouse::busyRetryInterval / 2);  // too soon to ask again
    EXPECT_FALSE(mouse.node->grabbed());
    w.wait(GrabbedMouse::busyRetryInterval / 2);
    EXPECT_TRUE(mouse.node->grabbed());
    // Said once; once it is taken, nothing keeps asking.
    EXPECT_EQ(w.log.lines(),
              (std::vector<std::string>{
                  "⚠️ The mouse at /dev/input/event5 is held by another program; Corvel takes "
                  "it once that program lets go",
                  "🖱️ /dev/input/event5: ungrabbed → settle → busy",
                  "🖱️ /dev/input/event5: busy → settle → grabbed"}));
    EXPECT_TRUE(w.events->busyMouseNames().empty());
    // A retry timer left running would keep waking the loop.
    EXPECT_EQ(w.platform.runLoop.activeTimerCount(), 0u);
}

// With the mice grabbed and nothing coming, nothing is due on the loop: it sleeps until a
// mouse is readable.
TEST(LinuxEventServices, NothingWakesTheLoopWhileNoInputComes) {
    LinuxWorld w;
    auto mouse = w.addMouse();
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    // Input goes through first, so the idle loop is checked after real work and not merely after
    // the start.
    mouse.node->send({{EV_REL, REL_X, 1}});
    w.pump();
    ASSERT_TRUE(mouse.node->grabbed());
    ASSERT_EQ(handler.seen.size(), 1u);
    EXPECT_EQ(w.platform.runLoop.activeTimerCount(), 0u);
    EXPECT_EQ(w.platform.runLoop.pendingCount(), 0u);
}

TEST(LinuxEventServices, WithoutUinputThereIsNoTap) {
    RoutedLinuxWorld w(false);
    auto mouse = w.addMouse();
    w.startRouting();
    // With no clone to pass events on, a grabbed mouse would be dead to the desktop, so it must
    // stay ungrabbed.
    EXPECT_FALSE(mouse.node->grabbed());
    EXPECT_FALSE(w.state->isEventTapRunning.get());
    EXPECT_EQ(w.state->runtimeMessage.get(),
              UserMessage(std::string(EventTapManager::tapUnavailableMessage)));
    EXPECT_EQ(w.state->runtimeStatus(), "Setup needed");
    EXPECT_EQ(w.log.lines(),
              (std::vector<std::string>{"❌ /dev/uinput is missing: load the uinput module (sudo "
                                        "modprobe uinput)"}));
}

TEST(LinuxEventServices, ResyncsThroughLibevdevAfterDroppedEvents) {
    LinuxWorld w;
    auto mouse = w.addMouse();
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    // The kernel's buffer overflowed: the press of the side button was lost with it.
    mouse.node->send({{EV_REL, REL_X, 1}});
    // After a drop libevdev compares its own state with the device's and reports the differences,
    // which is how the lost press comes back.
    mouse.node->sendDropped({{EV_KEY, BTN_SIDE, 1}});
    w.pump();
    mouse.node->send({{EV_REL, REL_Y, 1}});
    w.pump();
    std::vector<EventType> types;
    for (const Event& e : handler.seen)
        types.push_back(e.type);
    // The last motion is a drag, which shows that the recovered press also updated the held
    // buttons.
    EXPECT_EQ(types, (std::vector<EventType>{EventType::mouseMoved, EventType::otherMouseDown,
                                             EventType::otherMouseDragged}));
}

}  // namespace
}  // namespace corvel::test
