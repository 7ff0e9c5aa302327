// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/DeviceWriter.h"
#include "backends/linux/EventPoster.h"
#include "backends/linux/FrameRouter.h"
#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/HiResScrollEncoder.h"
#include "backends/linux/InputAccess.h"
#include "backends/linux/MouseAcquisition.h"
#include "backends/linux/MouseNode.h"
#include "backends/linux/PointerIntegrator.h"
#include "backends/linux/StallPolicy.h"
#include "backends/linux/StallSupervisor.h"
#include "backends/linux/TappedMice.h"
#include "backends/linux/UdevMice.h"
#include "platform/DescriptorWatcher.h"
#include "platform/EventServices.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Timer.h"

namespace corvel {

// The session tap on evdev and uinput, on the input loop. While a tap exists every mouse is
// grabbed (once no button is down on it), so no other program sees its input; each frame it
// sends becomes the program's events, goes through the tap's handler, and what passes is sent
// on unchanged through the mouse's uinput copy. Posted scrolls and clicks leave through the
// copy of the mouse in use, posted keys through a virtual keyboard made with the tap.
//
// Nothing is lost on the way: when input goes past the tap (a stall, the process stopped, the
// tap removed) every frame read is routed or passed on in order, frames queued while the
// mouse was still grabbed reach the desktop through the copy before it is grabbed again, and
// the copy never holds a button the mouse has let go of.
//
// Posted events do not come back through the tap (the copies are not read), which the program
// does not need: its own events would pass it untouched anyway.
//
// This is the face the core sees, and the tap's lifecycle; the work is done by the mice's
// acquisition (MouseAcquisition), the mice under the tap (TappedMice), each with its reader and
// grab (GrabbedMouse), the frames' routing (FrameRouter), posting (EventPoster) and what is
// done about stalls (StallPolicy).
class LinuxEventServices : public EventServices {
  public:
    struct Config {
        std::string uinputPath = "/dev/uinput";
        double pixelsPerNotch = HiResScrollEncoder::defaultPixelsPerNotch;
        bool superviseStalls = true;
        // Where the descriptors come from (it must outlive the services); null: the nodes are
        // opened directly, uinput at uinputPath.
        InputAccess* access = nullptr;
        // Seconds on the clock the mice stamp their events with; the monotonic clock unless a
        // test drives a mock mouse on its own.
        std::function<double()> now;
    };

    // `mice` may be null (nothing is hot-plugged; mice come through adoptMouse).
    LinuxEventServices(RunLoop& runLoop, const Screens& screens, DescriptorWatcher& watcher,
                       UdevMice* mice, Config config,
                       std::unique_ptr<StallSupervisor> supervisor = nullptr);
    ~LinuxEventServices() override;
    LinuxEventServices(const LinuxEventServices&) = delete;
    LinuxEventServices& operator=(const LinuxEventServices&) = delete;

    // Null when access is withheld (tapRefusalReason says why), uinput cannot be used or a tap
    // already exists (logged). The virtual keyboard and the mice's copies come when their
    // descriptors do: at once when the nodes are opened directly, a moment later from the
    // access broker.
    std::unique_ptr<EventTap> createSessionTap(EventMask mask, EventTapHandler& handler) override;
    std::optional<std::string> tapRefusalReason() const override;
    void post(const Event& event) override { poster_.post(event); }
    Point cursorLocation() const override { return pointer_.location(); }
    bool isButtonDown(std::int64_t buttonNumber) const override {
        return mice_.isButtonDown(buttonNumber);
    }
    // A source exists while the virtual devices do (while a tap exists).
    std::optional<EventSource> createEventSource(EventSourceState state) override;
    // Later keyboard events wait on a timer; the mice are read meanwhile.
    void holdKeys(double seconds) override { poster_.holdKeys(seconds); }

    // Presses and releases a key that has no code in the program's number space (the media
    // keys) on the virtual keyboard. False without one.
    bool pressLinuxKey(std::uint16_t linuxCode) { return poster_.pressLinuxKey(linuxCode); }

    // Takes an open evdev descriptor into the tap (a benchmark may hand in any descriptor that
    // speaks evdev), its copy made through the access's uinput. Owns `fd` from here on. False
    // when it is not held at once: it cannot be used (the reason is logged), or the access
    // answers later.
    bool adoptMouse(int fd, const MouseNode& node);
    std::size_t mouseCount() const { return mice_.count(); }
    std::size_t grabbedMouseCount() const { return mice_.grabbedCount(); }
    // The mice another program holds now (their grab was refused), by name.
    std::vector<std::string> busyMouseNames() const { return mice_.busyNames(); }

    // Reads every mouse until it would block, hearing first of a stall the supervisor tripped.
    // The descriptor watcher does this per mouse, whenever one is readable: with no input,
    // nothing here wakes.
    void drainAll() { mice_.drainAll(); }
    // The process is about to be stopped (SIGTSTP): every mouse goes back to the desktop,
    // nothing pressed on the copies. resume() takes them again once no button is down.
    void suspend();
    void resume();

    // The modifier keys held, as event flags, joined to every event read from now on.
    void setModifierFlags(std::uint64_t flags) { router_.setModifierFlags(flags); }

    // Sees every event a grabbed mouse sends, before routing (the session recorder); null:
    // nothing does.
    void observeInput(std::function<void(const Event&)> observer) {
        router_.onInput = std::move(observer);
    }

    StallSupervisor* supervisor() { return stalls_.supervisor(); }

  private:
    class Tap;

    static Config withDefaults(Config config);
    bool grabWanted() const;
    void removeTap();
    void releaseMice();
    void setTapEnabled(bool enabled);
    void keyboardArrived(std::uint64_t generation, Result<UniqueFd> fd);
    void attachNode(const MouseNode& node);
    void accessWithdrawn();

    RunLoop& runLoop_;
    UdevMice* udevMice_;
    Config config_;
    std::unique_ptr<InputAccess> ownAccess_;
    InputAccess* access_;
    std::shared_ptr<LinuxEventServices*> self_;

    PointerIntegrator pointer_;
    DeviceWriter writer_;
    FrameRouter router_{writer_};
    EventPoster poster_;
    StallPolicy stalls_;
    TappedMice mice_;
    MouseAcquisition acquisition_;

    // Changes with every tap made or removed, so that a late descriptor knows its tap is gone.
    std::uint64_t tapGeneration_ = 0;
    bool requestingKeyboard_ = false;
    std::optional<std::string> keyboardRefusal_;  // the keyboard refused inside the request
    std::optional<std::string> refusal_;          // why the last tap was refused, when known

    bool tapExists_ = false;
    bool suspended_ = false;
    bool releasePending_ = false;  // the tap went while a mouse was being read

    Subscription addedSubscription_;
    Subscription removedSubscription_;
    Subscription revokedSubscription_;
    Subscription availabilitySubscription_;
    Subscription modifiersSubscription_;
};

}  // namespace corvel
