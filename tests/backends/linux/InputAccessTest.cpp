// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "LinuxWorld.h"
#include "backends/linux/DirectInputAccess.h"
#include "backends/linux/LinuxAccessibility.h"
#include "core/gestures/GestureManager.h"
#include "core/scroll/ScrollEngine.h"

namespace corvel::test {
namespace {

// Stands in for the access broker: opens the mocked nodes as the broker would hand them over,
// answers at once or when the test says, and takes access back when the test says.
class ScriptedAccess final : public InputAccess {
  public:
    explicit ScriptedAccess(std::string uinputPath) : direct_(std::move(uinputPath)) {}

    bool available() const override { return available_; }
    std::optional<std::string> unavailableReason() const override {
        return available_ ? std::nullopt : std::optional<std::string>(reason);
    }
    void openMouse(const MouseNode& node, MouseDone done) override {
        later_.push_back([this, node, done = std::move(done)] {
            direct_.openMouse(node, [&](Result<OpenedMouse> opened) {
                if (opened.ok()) {
                    ++leased;
                    opened.value->lease = Subscription([this] { --leased; });
                }
                done(std::move(opened));
            });
        });
        if (!deferred) answer();
    }
    void openUinput(UinputDone done) override {
        later_.push_back([this, done = std::move(done)] { direct_.openUinput(done); });
        if (!deferred) answer();
    }

    void answer() {
        auto tasks = std::move(later_);
        later_.clear();
        for (auto& task : tasks)
            task();
    }
    void setAvailable(bool available) {
        available_ = available;
        availabilityChanged.emit(available);
    }

    bool deferred = false;
    int leased = 0;
    std::string reason = "This session is not the active one";

  private:
    DirectInputAccess direct_;
    bool available_ = true;
    std::vector<std::function<void()>> later_;
};

// The router on mice that come through an access that can be taken back.
struct BrokeredWorld : RoutedLinuxWorld {
    ScriptedAccess scripted{input.uinputPath()};
    MockInput::Mouse mouse;

    BrokeredWorld() {
        mouse = addMouse({.rels = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES}});
        access = &scripted;
    }
    // The services go before the access they lease from, as in the program.
    ~BrokeredWorld() {
        if (manager) manager->stop();
        manager.reset();
        desktopActions.reset();
        spy.reset();
        events.reset();
    }

    std::vector<RawEvent> cloneButtons() {
        std::vector<RawEvent> buttons;
        for (const RawEvent& e : cloneEvents("Test Wheel Mouse")) {
            if (e.type == EV_KEY) buttons.push_back(e);
        }
        return buttons;
    }

    // Pixels posted for one notch, glided out whole.
    double notch() {
        spy->posts.clear();
        mouse.node->send({{EV_REL, REL_WHEEL, 1}, {EV_REL, REL_WHEEL_HI_RES, 120}});
        pump();
        platform.runLoop.advanceBy(3.0);
        double pixels = 0;
        for (const Event& e : spy->posts)
            pixels += static_cast<double>(e.verticalScroll.pointDelta);
        return pixels;
    }
};

TEST(LinuxInputAccess, ASessionSentToTheBackgroundLosesTheTapAndTakesTheMouseAgainOnReturn) {
    BrokeredWorld w;
    w.startRouting();
    ASSERT_TRUE(w.mouse.node->grabbed());
    ASSERT_TRUE(w.events->createEventSource(EventSourceState::hidSystem));
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 1}});    // passes: the copy holds it
    w.mouse.node->send({{EV_KEY, BTN_MIDDLE, 1}});  // a gesture hold: swallowed
    w.pump();
    ASSERT_TRUE(w.manager->gestureManager().activeGestureButton());

    w.scripted.setAvailable(false);
    w.pump();
    // The copy lets go of what it held, once, and goes with the virtual keyboard: nothing
    // Corvel made may type into the session that has the seat now.
    const std::vector<RawEvent> released{{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}};
    EXPECT_EQ(w.cloneButtons(), released);
    for (const auto& device : w.input.uinput().devices())
        EXPECT_TRUE(device.destroyed) << device.name;
    EXPECT_FALSE(w.manager->gestureManager().activeGestureButton());
    EXPECT_EQ(w.scripted.leased, 0);
    EXPECT_FALSE(w.state->isEventTapRunning.get());
    EXPECT_EQ(w.state->runtimeMessage.get(), UserMessage("This session is not the active one"));
    // Asked again meanwhile (the permission poll), the tap is refused with the same reason.
    w.manager->start();
    EXPECT_FALSE(w.state->isEventTapRunning.get());
    EXPECT_EQ(w.state->runtimeMessage.get(), UserMessage("This session is not the active one"));

    w.scripted.setAvailable(true);
    w.manager->start();  // what the program does once the permission reads granted again
    w.pump();
    EXPECT_TRUE(w.state->isEventTapRunning.get());
    EXPECT_FALSE(w.state->runtimeMessage.get());
    EXPECT_EQ(w.scripted.leased, 1);
    // The buttons pressed before are still down: the mouse is taken once they are up.
    EXPECT_FALSE(w.mouse.node->grabbed());
    w.mouse.node->send({{EV_KEY, BTN_LEFT, 0}, {EV_KEY, BTN_MIDDLE, 0}});
    w.pump();
    EXPECT_TRUE(w.mouse.node->grabbed());
    EXPECT_TRUE(w.events->createEventSource(EventSourceState::hidSystem));
}

TEST(LinuxInputAccess, AMouseTakenBackReadsAsRemovedWithItsButtonsHeld) {
    ScriptedAccess scripted("/dev/uinput");  // outlives the services
    LinuxWorld w;
    w.access = &scripted;
    auto mouse = w.addMouse();
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    ASSERT_TRUE(mouse.node->grabbed());
    mouse.node->send({{EV_KEY, BTN_SIDE, 1}});
    w.pump();

    // Revoked: the descriptor reads ENODEV from now on, and the notice says which mouse.
    mouse.node->setGone();
    scripted.mouseRevoked.emit(mouse.syspath);
    w.pump();
    EXPECT_EQ(handler.removedButtons, std::vector<std::uint64_t>{1U << 3});
    EXPECT_TRUE(handler.lostReasons.empty());  // the other mice and the keys go on
    EXPECT_EQ(w.events->mouseCount(), 0u);
    EXPECT_EQ(scripted.leased, 0);
    EXPECT_TRUE(w.events->createEventSource(EventSourceState::hidSystem));
}

TEST(LinuxInputAccess, DescriptorsThatComeLaterAreTakenOrClosedWhenNoLongerWanted) {
    ScriptedAccess scripted("/dev/uinput");  // outlives the services
    LinuxWorld w;
    scripted.deferred = true;
    w.access = &scripted;
    auto mouse = w.addMouse();
    w.start();
    RecordingHandler handler;
    auto tap = w.events->createSessionTap(~EventMask{0}, handler);
    ASSERT_TRUE(tap);  // nothing refused it at once
    EXPECT_FALSE(mouse.node->grabbed());
    scripted.answer();
    w.pump();
    EXPECT_TRUE(mouse.node->grabbed());
    EXPECT_TRUE(w.events->createEventSource(EventSourceState::hidSystem));
    EXPECT_EQ(scripted.leased, 1);

    // Unplugged and back while the answers are on their way, then the tap goes: what arrives
    // after that is closed and its lease ends.
    w.input.removeMouse(mouse);
    w.pump();
    auto back = w.addMouse({}, 6, true);
    w.pump();
    tap.reset();
    scripted.answer();
    w.pump();
    EXPECT_FALSE(back.node->grabbed());
    EXPECT_EQ(w.events->mouseCount(), 0u);
    EXPECT_EQ(scripted.leased, 0);
    for (const auto& device : w.input.uinput().devices())
        EXPECT_TRUE(device.destroyed) << device.name;
}

TEST(LinuxInputAccess, AltHeldAsTheAccessReportsItScrollsFinely) {
    BrokeredWorld w;
    w.startRouting();
    const double full = w.notch();
    w.scripted.modifierFlagsChanged.emit(EventFlags::option);
    const double fine = w.notch();
    w.scripted.modifierFlagsChanged.emit(0);
    EXPECT_NE(full, 0);
    EXPECT_NEAR(fine, full * ScrollEngine::optionScrollAttenuation, 1.0);
    EXPECT_NEAR(w.notch(), full, 1.0);  // what fine mode left over may round either way
}

// Without the broker nothing reads a keyboard: Input Monitoring is never granted, whatever the
// nodes allow; Accessibility is what the broker says when Corvel follows it.
TEST(LinuxAccessibility, GrantsOnlyWhatIsReallyThere) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvel-access-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string uinput = (folder / "uinput").string();
    ::close(::open(uinput.c_str(), O_CREAT | O_WRONLY, 0600));
    const std::string missing = (folder / "none").string();
    using Standing = LinuxAccessibility::BrokerStanding;
    struct Case {
        const char* name;
        std::string uinputPath;
        std::optional<Standing> broker;
        bool accessibility;
        bool inputMonitoring;
    };
    const Case cases[] = {
        {"no broker, uinput writable, no device", uinput, std::nullopt, true, false},
        {"no broker, no uinput", missing, std::nullopt, false, false},
        {"broker grants mice and modifiers", missing, Standing{true, true}, true, true},
        {"broker grants mice only", uinput, Standing{true, false}, true, false},
        {"broker withholds (inactive session)", uinput, Standing{false, false}, false, false},
    };
    for (const Case& c : cases) {
        LinuxAccessibility accessibility(nullptr, c.uinputPath);
        int changes = 0;
        auto token = accessibility.answersChanged.subscribe([&] { ++changes; });
        if (c.broker) accessibility.setBrokerStanding(*c.broker);
        EXPECT_EQ(accessibility.isTrusted(false), c.accessibility) << c.name;
        EXPECT_EQ(accessibility.preflightListenEventAccess(), c.inputMonitoring) << c.name;
        EXPECT_EQ(changes, c.broker ? 1 : 0) << c.name;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvel::test
