#pragma once

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DescriptorWatcher.h"
#include "platform/EventServices.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Signal.h"
#include "platform/linux/EvdevFrameTranslator.h"
#include "platform/linux/HiResScrollEncoder.h"
#include "platform/linux/MouseNode.h"
#include "platform/linux/PointerIntegrator.h"
#include "platform/linux/StallSupervisor.h"
#include "platform/linux/UdevMice.h"
#include "platform/linux/UinputDevice.h"

struct libevdev;

namespace corvel {

// The session tap on evdev and uinput. While a tap exists every mouse is grabbed (once no
// button is down on it), so no other program sees its input; each frame it sends becomes the
// program's events, goes through the tap's handler, and what passes is sent on unchanged
// through the mouse's uinput clone. Posted scrolls and clicks leave through the clone of the
// mouse in use, posted keys through a virtual keyboard made with the tap. Everything runs on
// the main loop; only the stall supervisor has a thread, and it only lets go of the grabs.
//
// Posted events do not come back through the tap (the clones are not read), which the program
// does not need: its own events would pass it untouched anyway.
class LinuxEventServices : public EventServices {
  public:
    struct Config {
        std::string uinputPath = "/dev/uinput";
        double pixelsPerNotch = HiResScrollEncoder::defaultPixelsPerNotch;
        // The main loop beats this often while a tap exists.
        double heartbeatInterval = 0.1;
        bool superviseStalls = true;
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

    // Null when uinput cannot be used or a tap already exists (logged).
    std::unique_ptr<EventTap> createSessionTap(EventMask mask, EventTapHandler& handler) override;
    std::optional<std::string> tapRefusalReason() const override;
    void post(const Event& event) override;
    Point cursorLocation() const override { return pointer_.location(); }
    bool isButtonDown(std::int64_t buttonNumber) const override;
    // A source exists while the virtual devices do (while a tap exists).
    std::optional<EventSource> createEventSource(EventSourceState state) override;

    // Presses and releases a key that has no code in the program's number space (the media
    // keys) on the virtual keyboard. False without one.
    bool pressLinuxKey(std::uint16_t linuxCode);
    bool hasVirtualKeyboard() const { return keyboard_ != nullptr; }

    // Takes an open evdev descriptor into the tap (the hot-plug path opens the node and calls
    // this; a benchmark may hand in any descriptor that speaks evdev). Owns `fd` from here on.
    // False when it cannot be used; the reason is logged.
    bool adoptMouse(int fd, const MouseNode& node);
    std::size_t mouseCount() const { return mice_.size(); }
    std::size_t grabbedMouseCount() const;

    // Reads every mouse until it would block. The descriptor watcher does this per mouse.
    void drainAll();
    // What the heartbeat timer does: beat, hear of a stall, read mice that are not grabbed.
    void heartbeat();

    // Sees every event a grabbed mouse sends, before routing (the session recorder).
    std::function<void(const Event&)> onInput;
    // Fired once when stalls made the services let go of the mice for good.
    Signal<std::string_view> releasedForGood;
    bool isReleasedForGood() const { return releasedForGood_; }

    StallSupervisor* supervisor() { return supervisor_.get(); }

  private:
    struct Mouse;
    class Tap;

    void removeTap();
    void setTapEnabled(bool enabled);
    void attachNode(const MouseNode& node);
    void detachNode(const MouseNode& node);
    void drain(Mouse& mouse);
    void appendToFrame(Mouse& mouse, const input_event& ev);
    void resync(Mouse& mouse);
    void handleFrame(Mouse& mouse, std::span<const input_event> frame);
    void routeFrame(Mouse& mouse, std::span<const input_event> frame);
    void writeFiltered(Mouse& mouse, std::span<const input_event> frame, std::uint32_t swallowed);
    void maybeGrab(Mouse& mouse);
    void letGo(Mouse& mouse);
    void handleTrip();
    void updateSupervised();
    void scheduleSweep();
    void sweep();
    Mouse* postingMouse();
    void writeOnce(UinputDevice& device, std::span<const input_event> events);
    void logOnce(bool& flag, const std::string& line);

    RunLoop& runLoop_;
    const Screens& screens_;
    DescriptorWatcher& watcher_;
    UdevMice* udevMice_;
    Config config_;
    std::unique_ptr<StallSupervisor> supervisor_;
    std::shared_ptr<LinuxEventServices*> self_;

    PointerIntegrator pointer_;
    HiResScrollEncoder encoder_;
    std::vector<std::unique_ptr<Mouse>> mice_;
    Mouse* mouseInUse_ = nullptr;
    std::unique_ptr<UinputDevice> keyboard_;

    bool tapExists_ = false;
    bool tapEnabled_ = false;
    EventMask mask_ = 0;
    EventTapHandler* handler_ = nullptr;
    std::shared_ptr<Timer> heartbeatTimer_;
    std::vector<double> trips_;
    bool releasedForGood_ = false;
    bool sweepScheduled_ = false;

    Subscription addedSubscription_;
    Subscription removedSubscription_;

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
