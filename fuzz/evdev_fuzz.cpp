// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as what a mouse sends: frames of buttons, motion and wheels with any values, the
// kernel's SYN_DROPPED, time passing, the tap switched off and on, all through the frame
// translator, the tap's services and the whole router into the mouse's virtual copy. Never a
// crash, and once the tap is gone no button is left down on the copy.

#include <linux/input.h>

#include <array>
#include <bitset>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "PipeDevices.h"
#include "app/sim/SimulatedApp.h"
#include "backends/linux/LinuxEventServices.h"
#include "core/eventtap/EventTapManager.h"
#include "platform/Log.h"

namespace {

using namespace corvel;

// The buttons the copy holds, from what was written to it.
struct CopyButtons {
    std::bitset<8> down;
    void follow(const std::vector<input_event>& events) {
        for (const input_event& ev : events) {
            // Autorepeat (2) passes the kernel's input core without changing a key's state.
            if (ev.type == EV_KEY && ev.value != 2 && ev.code >= BTN_LEFT && ev.code <= BTN_TASK)
                down[ev.code - BTN_LEFT] = ev.value != 0;
        }
    }
};

struct NoWatcher : DescriptorWatcher {
    std::unique_ptr<DescriptorWatch> watchReadable(int, Callback) override {
        return std::make_unique<DescriptorWatch>();
    }
};

constexpr std::array<std::uint16_t, 6> relCodes{
    REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};

std::int32_t valueOf(const std::uint8_t* bytes) {
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Log::Sink quiet = Log::setSink([](std::string_view) {});
    // A mouse the tap let go closes its read end: writing more to it must fail, not kill us.
    static const auto ignorePipe = std::signal(SIGPIPE, SIG_IGN);
    (void)ignorePipe;
    static pipes::PipeUinput uinput;
    uinput.drain();

    SimulatedApp app;
    SimPlatform& platform = app.platform;
    NoWatcher watcher;
    CopyButtons copy;
    {
        LinuxEventServices events(platform.runLoop, platform.screens, watcher, nullptr,
                                  {.uinputPath = uinput.path, .superviseStalls = false, .now = {}});
        auto state = app.makeState();
        state->isEnabled = true;
        auto manager = EventTapManager::create(
            app.routingOf(state),
            {{events, platform.clock, platform.runLoop, platform.accessibility, platform.workspace,
              platform.feedback, platform.desktopActions},
             platform.screens});
        manager->start();
        pipes::PipeMouse mouse;
        MouseNode node;
        node.syspath = "/fuzz";
        node.devnode = "/fuzz/mouse";
        if (!events.adoptMouse(mouse.takeReadEnd(), node)) std::abort();

        // Six bytes a step: what to do, a code and a 32-bit value.
        for (std::size_t at = 0; at + 6 <= size; at += 6) {
            const std::uint8_t op = data[at];
            const std::uint8_t code = data[at + 1];
            const std::int32_t value = valueOf(data + at + 2);
            switch (op % 8) {
                case 0:
                    (void)mouse.send(std::array{pipes::stampedEvent(EV_SYN, SYN_REPORT, 0)});
                    break;
                case 1:
                    (void)mouse.send(std::array{pipes::stampedEvent(EV_SYN, SYN_DROPPED, 0)});
                    break;
                case 2:
                    (void)mouse.send(std::array{pipes::stampedEvent(
                        EV_KEY, static_cast<std::uint16_t>(BTN_LEFT + code % 8), value % 3)});
                    break;
                case 3:
                    (void)mouse.send(std::array{
                        pipes::stampedEvent(EV_REL, relCodes[code % relCodes.size()], value)});
                    break;
                case 4:
                    events.drainAll();
                    platform.runLoop.advanceBy(static_cast<double>(value & 0x3FF) / 1000.0);
                    break;
                case 5:
                    (void)mouse.send(std::array{pipes::stampedEvent(
                        static_cast<std::uint16_t>(code % 4), static_cast<std::uint16_t>(value),
                        valueOf(data + at + 2))});
                    break;
                case 6:
                    if (code % 2) {
                        manager->stop();
                        manager->start();
                    } else {
                        manager->handleEvent(
                            Event::tapDisabledNotice(EventType::tapDisabledByTimeout));
                    }
                    break;
                default:
                    events.drainAll();
                    break;
            }
            copy.follow(uinput.take());
        }
        events.drainAll();
        platform.runLoop.advanceBy(2.0);
        copy.follow(uinput.take());
        manager->stop();
        copy.follow(uinput.take());
    }
    copy.follow(uinput.take());
    if (copy.down.any()) std::abort();  // a button left down on the copy
    return 0;
}
