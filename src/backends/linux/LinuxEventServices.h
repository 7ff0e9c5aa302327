#pragma once

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/HiResScrollEncoder.h"
#include "backends/linux/InputAccess.h"
#include "backends/linux/MouseNode.h"
#include "backends/linux/PointerIntegrator.h"
#include "backends/linux/StallSupervisor.h"
#include "backends/linux/UdevMice.h"
#include "backends/linux/UinputDevice.h"
#include "platform/DescriptorWatcher.h"
#include "platform/EventServices.h"
#include "platform/Result.h"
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
class LinuxEventServices : public EventServices {
  public:
    struct Config {
        std::string uinputPath = "/dev/uinput";
        double pixelsPerNotch = HiResScrollEncoder::defaultPixelsPerNotch;
        // The input loop beats this often while a tap exists.
        double heartbeatInterval = 0.1;
        bool superviseStalls = true;
        // Where the descriptors come from (it must outlive the services); null: the nodes are
        // opened directly, uinput at uinputPath.
        InputAccess* access = nullptr;
        // Seconds on the clock the mice stamp their events with; the monotonic clock unless a
        // test drives a mock mouse on its own.
        std::function<double()> now;
    };

    // Once stalls made the services let go of the mice for good, no tap is created again in
    // this process, and this is the reason given.
    static constexpr std::string_view releasedForGoodMessage =
        "Corvel stopped responding three times in a minute and has let go of the mouse. "
        "Restart Corvel to enhance it again.";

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
    void post(const Event& event) override;
    Point cursorLocation() const override { return pointer_.location(); }
    bool isButtonDown(std::int64_t buttonNumber) const override;
    // A source exists while the virtual devices do (while a tap exists).
    std::optional<EventSource> createEventSource(EventSourceState state) override;
    // Later keyboard events wait on a timer; the mice are read meanwhile.
    void holdKeys(double seconds) override;

    // Presses and releases a key that has no code in the program's number space (the media
    // keys) on the virtual keyboard. False without one.
    bool pressLinuxKey(std::uint16_t linuxCode);

    // Takes an open evdev descriptor into the tap (a benchmark may hand in any descriptor that
    // speaks evdev), its copy made through the access's uinput. Owns `fd` from here on. False
    // when it is not held at once: it cannot be used (the reason is logged), or the access
    // answers later.
    bool adoptMouse(int fd, const MouseNode& node);
    std::size_t mouseCount() const { return mice_.size(); }
    std::size_t grabbedMouseCount() const;
    // The mice another program holds now (their grab was refused), by name.
    std::vector<std::string> busyMouseNames() const;

    // Reads every mouse until it would block. The descriptor watcher does this per mouse.
    void drainAll();
    // What the heartbeat timer does: beat, hear of a stall, read mice that are not grabbed,
    // ask again for mice another program held.
    void heartbeat();
    // The process is about to be stopped (SIGTSTP): every mouse goes back to the desktop,
    // nothing pressed on the copies. resume() takes them again once no button is down.
    void suspend();
    void resume();

    // The modifier keys held, as event flags, joined to every event read from now on.
    void setModifierFlags(std::uint64_t flags) { modifierFlags_ = flags; }

    // Sees every event a grabbed mouse sends, before routing (the session recorder).
    std::function<void(const Event&)> onInput;

    StallSupervisor* supervisor() { return supervisor_.get(); }

  private:
    class Tap;
    // A mouse whose descriptors are on their way.
    struct PendingMouse {
        std::uint64_t id;
        MouseNode node;
        std::optional<Result<InputAccess::OpenedMouse>> mouse;
        std::optional<Result<UniqueFd>> uinput;
    };

    double now() const;
    bool grabWanted() const;
    void removeTap();
    void releaseMice();
    void setTapEnabled(bool enabled);
    void keyboardArrived(std::uint64_t generation, Result<UniqueFd> fd);
    void attachNode(const MouseNode& node);
    void mouseArrived(std::uint64_t id, Result<InputAccess::OpenedMouse> mouse);
    void copyArrived(std::uint64_t id, Result<UniqueFd> uinput);
    void completePending(std::uint64_t id);
    bool adopt(const MouseNode& node, InputAccess::OpenedMouse opened, UniqueFd uinput);
    void detachNode(const MouseNode& node);
    void mouseRevoked(const std::string& syspath);
    void accessWithdrawn();
    void settle(GrabbedMouse& mouse);
    void drain(GrabbedMouse& mouse);
    void readAvailable(GrabbedMouse& mouse);
    void appendToFrame(GrabbedMouse& mouse, const input_event& ev);
    void resync(GrabbedMouse& mouse);
    void handleFrame(GrabbedMouse& mouse, std::span<const input_event> frame);
    void routeFrame(GrabbedMouse& mouse, std::span<const input_event> frame);
    void writeFiltered(GrabbedMouse& mouse, std::span<const input_event> frame,
                       std::uint32_t swallowed);
    void vanish(GrabbedMouse& mouse);
    void handleTrip();
    void updateSupervised();
    void scheduleSweep();
    void sweep();
    GrabbedMouse* postingMouse();
    void writeKeys(std::span<const input_event> events);
    void pauseKeys(double seconds);
    void resumeKeys();
    void flushHeldKeys();
    void writeOnce(UinputDevice& device, std::span<const input_event> events);
    void logOnce(bool& flag, const std::string& line);

    RunLoop& runLoop_;
    const Screens& screens_;
    DescriptorWatcher& watcher_;
    UdevMice* udevMice_;
    Config config_;
    std::unique_ptr<InputAccess> ownAccess_;
    InputAccess* access_;
    std::unique_ptr<StallSupervisor> supervisor_;
    std::shared_ptr<LinuxEventServices*> self_;

    PointerIntegrator pointer_;
    HiResScrollEncoder encoder_;
    std::vector<std::unique_ptr<GrabbedMouse>> mice_;
    GrabbedMouse* mouseInUse_ = nullptr;
    std::unique_ptr<UinputDevice> keyboard_;

    std::vector<PendingMouse> pending_;
    std::uint64_t lastPending_ = 0;
    // Changes with every tap made or removed, so that a late descriptor knows its tap is gone.
    std::uint64_t tapGeneration_ = 0;
    bool requestingKeyboard_ = false;
    std::optional<std::string> keyboardRefusal_;  // the keyboard refused inside the request
    std::optional<std::string> refusal_;          // why the last tap was refused, when known

    bool tapExists_ = false;
    bool tapEnabled_ = false;
    bool suspended_ = false;
    EventMask mask_ = 0;
    EventTapHandler* handler_ = nullptr;
    std::uint64_t modifierFlags_ = 0;
    std::shared_ptr<Timer> heartbeatTimer_;
    std::vector<double> trips_;
    bool releasedForGood_ = false;
    bool sweepScheduled_ = false;
    int readingDepth_ = 0;         // inside readAvailable: mice must not go away
    bool releasePending_ = false;  // the tap went while a mouse was being read

    // Keyboard events held back by holdKeys, in order, each pause after a hold among them
    // (an entry with a pause carries no event).
    struct HeldKey {
        input_event event;
        double pause;  // seconds
    };
    std::vector<HeldKey> heldKeys_;
    bool keysPaused_ = false;
    std::uint64_t keyPauseGeneration_ = 0;

    Subscription addedSubscription_;
    Subscription removedSubscription_;
    Subscription revokedSubscription_;
    Subscription availabilitySubscription_;
    Subscription modifiersSubscription_;

    // Scratch space of the frame path, so that it allocates nothing.
    EvdevFrameTranslator::Output translated_;
    std::array<input_event, EvdevFrameTranslator::maxFrameEvents + 4> outFrame_{};
    std::array<input_event, 64> readBuffer_{};

    bool warnedNoMouse_ = false;
    bool warnedKey_ = false;
    bool warnedButton_ = false;
    bool warnedWrite_ = false;
};

}  // namespace corvel
