// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeDescriptorWatcher.h"
#include "MockInput.h"
#include "app/sim/SimulatedApp.h"
#include "backends/linux/LinuxDesktopActions.h"
#include "backends/linux/LinuxEventServices.h"
#include "backends/linux/UdevMice.h"
#include "core/eventtap/EventTapManager.h"
#include "models/AppState.h"
#include "platform/EventServices.h"
#include "platform/Log.h"

namespace corvel::test {

constexpr const char* usbDevice = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3";
constexpr const char* usbInterface = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.0";

inline std::string dataPath(const std::string& name) {
    return std::string(CORVEL_LINUX_TEST_DATA) + "/" + name;
}

// A tap handler that records what it sees and swallows what the test says.
struct RecordingHandler : EventTapHandler {
    std::vector<Event> seen;
    std::function<bool(const Event&)> swallow = [](const Event&) { return false; };
    std::optional<Event> handleTappedEvent(const Event& event) override {
        seen.push_back(event);
        if (swallow(event)) return std::nullopt;
        return event;
    }
    void inputInterrupted() override { ++interruptions; }
    void mouseRemoved(std::uint64_t buttons, const std::optional<MouseID>&) override {
        removedButtons.push_back(buttons);
    }
    void tapLost(const std::string& reason) override { lostReasons.push_back(reason); }
    int interruptions = 0;
    std::vector<std::uint64_t> removedButtons;
    std::vector<std::string> lostReasons;
};

// Forwards to the Linux services and keeps what the program posted.
struct PostSpy : EventServices {
    explicit PostSpy(EventServices& inner) : inner(inner) {}
    std::unique_ptr<EventTap> createSessionTap(EventMask mask, EventTapHandler& handler) override {
        return inner.createSessionTap(mask, handler);
    }
    std::optional<std::string> tapRefusalReason() const override {
        return inner.tapRefusalReason();
    }
    void post(const Event& event) override {
        posts.push_back(event);
        inner.post(event);
    }
    Point cursorLocation() const override { return inner.cursorLocation(); }
    bool isButtonDown(std::int64_t button) const override { return inner.isButtonDown(button); }
    std::optional<EventSource> createEventSource(EventSourceState state) override {
        return inner.createEventSource(state);
    }
    void holdKeys(double seconds) override { inner.holdKeys(seconds); }
    EventServices& inner;
    std::vector<Event> posts;
};

// The Linux event services on mocked devices, with the simulated run loop, clock and screens.
struct LinuxWorld {
    ScopedLogCapture log;
    MockInput input;
    SimulatedApp app;
    SimPlatform& platform = app.platform;
    FakeDescriptorWatcher watcher;
    std::unique_ptr<UdevMice> mice;
    std::unique_ptr<LinuxEventServices> events;
    InputAccess* access = nullptr;  // set before start(): the descriptors come from it

    explicit LinuxWorld(bool withUinput = true) {
        if (withUinput) input.addUinput();
        input.addParent(usbDevice, "usb", "usb_device");
    }

    MockInput::Mouse addMouse(const MouseSpec& spec = {}, int number = 5, bool announce = false) {
        return input.addMouse(spec, usbInterface, number, announce);
    }

    // Udev and the services, after the mice of the world are in place.
    void start(std::unique_ptr<StallSupervisor> supervisor = nullptr) {
        mice = std::make_unique<UdevMice>(watcher);
        events = std::make_unique<LinuxEventServices>(
            platform.runLoop, platform.screens, watcher, mice.get(),
            LinuxEventServices::Config{.uinputPath = input.uinputPath(),
                                       .superviseStalls = supervisor != nullptr,
                                       .access = access,
                                       .now = [this] { return input.clock().now(); }},
            std::move(supervisor));
    }

    // What the main loop would do next: readable descriptors, then run-loop work.
    void pump() {
        watcher.fire();
        platform.runLoop.runPending();
    }

    // Time passes for the mice and the loop alike.
    void wait(double seconds) {
        input.clock().advance(seconds);
        platform.runLoop.advanceBy(seconds);
    }

    std::vector<RawEvent> cloneEvents(const std::string& name) {
        return input.uinput().device(name).events;
    }
};

// The whole router on the Linux services: the central state, the event tap manager with its
// scroll engine and gestures, and a spy on what it posts.
struct RoutedLinuxWorld : LinuxWorld {
    explicit RoutedLinuxWorld(bool withUinput = true) : LinuxWorld(withUinput) {}

    std::unique_ptr<PostSpy> spy;
    std::unique_ptr<LinuxDesktopActions> desktopActions;
    std::shared_ptr<AppState> state;
    std::shared_ptr<EventTapManager> manager;

    // The router on the services started by start() (or here, when not yet started).
    void startRouting(std::unique_ptr<StallSupervisor> supervisor = nullptr) {
        if (!events) start(std::move(supervisor));
        spy = std::make_unique<PostSpy>(*events);
        // A desktop without known bindings: the default table of chords.
        desktopActions = std::make_unique<LinuxDesktopActions>(
            DesktopBindings::Desktop::other, DesktopBindings::Overrides{}, nullptr, nullptr,
            [this](std::uint16_t code) { return events->pressLinuxKey(code); });
        state = app.makeState();
        state->isEnabled = true;
        manager = EventTapManager::create(
            app.routingOf(state), {{*spy, platform.clock, platform.runLoop, platform.accessibility,
                                    platform.workspace, platform.feedback, *desktopActions},
                                   platform.screens});
        manager->start();
    }

    ~RoutedLinuxWorld() {
        if (manager) manager->stop();
    }
};

}  // namespace corvel::test
