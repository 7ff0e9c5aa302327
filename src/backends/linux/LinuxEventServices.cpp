#include "backends/linux/LinuxEventServices.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "backends/linux/DirectInputAccess.h"
#include "backends/linux/LinuxKeyCodes.h"
#include "platform/Log.h"

namespace corvel {

namespace {

constexpr double tripWindow = 60.0;  // seconds
constexpr std::size_t tripsToGiveUp = 3;

bool isSynReport(const input_event& ev) {
    return ev.type == EV_SYN && ev.code == SYN_REPORT;
}

void stamp(input_event& ev, double seconds) {
    const long long microseconds = std::llround(seconds * 1e6);
    ev.input_event_sec = static_cast<decltype(ev.input_event_sec)>(microseconds / 1'000'000);
    ev.input_event_usec = static_cast<decltype(ev.input_event_usec)>(microseconds % 1'000'000);
}

std::vector<std::uint16_t> keyboardCodes() {
    std::vector<std::uint16_t> codes;
    for (const LinuxKeyCodes::Entry& entry : LinuxKeyCodes::table())
        codes.push_back(entry.linuxCode);
    codes.push_back(KEY_PLAYPAUSE);
    return codes;
}

}  // namespace

class LinuxEventServices::Tap : public EventTap {
  public:
    explicit Tap(std::weak_ptr<LinuxEventServices*> services) : services_(std::move(services)) {}
    ~Tap() override {
        if (auto services = services_.lock()) (*services)->removeTap();
    }
    Tap(const Tap&) = delete;
    Tap& operator=(const Tap&) = delete;

    void setEnabled(bool enabled) override {
        if (auto services = services_.lock()) (*services)->setTapEnabled(enabled);
    }
    bool isEnabled() const override {
        auto services = services_.lock();
        return services && (*services)->tapEnabled_;
    }

  private:
    std::weak_ptr<LinuxEventServices*> services_;
};

LinuxEventServices::LinuxEventServices(RunLoop& runLoop, const Screens& screens,
                                       DescriptorWatcher& watcher, UdevMice* mice, Config config,
                                       std::unique_ptr<StallSupervisor> supervisor)
    : runLoop_(runLoop),
      screens_(screens),
      watcher_(watcher),
      udevMice_(mice),
      config_(std::move(config)),
      access_(config_.access),
      supervisor_(std::move(supervisor)),
      self_(std::make_shared<LinuxEventServices*>(this)),
      pointer_(screens),
      encoder_(config_.pixelsPerNotch) {
    if (!config_.now) config_.now = StallSupervisor::monotonicNow;
    if (!supervisor_ && config_.superviseStalls) supervisor_ = std::make_unique<StallSupervisor>();
    if (!access_) {
        ownAccess_ = std::make_unique<DirectInputAccess>(config_.uinputPath);
        access_ = ownAccess_.get();
    }
    revokedSubscription_ = access_->mouseRevoked.subscribe(
        [this](const std::string& syspath) { mouseRevoked(syspath); });
    availabilitySubscription_ = access_->availabilityChanged.subscribe([this](bool available) {
        if (!available) accessWithdrawn();
    });
    modifiersSubscription_ = access_->modifierFlagsChanged.subscribe(
        [this](std::uint64_t flags) { setModifierFlags(flags); });
    if (udevMice_) {
        addedSubscription_ = udevMice_->added.subscribe([this](const MouseNode& node) {
            if (tapExists_) attachNode(node);
        });
        removedSubscription_ =
            udevMice_->removed.subscribe([this](const MouseNode& node) { detachNode(node); });
    }
}

LinuxEventServices::~LinuxEventServices() {
    self_.reset();
    removeTap();
    releaseMice();
}

double LinuxEventServices::now() const {
    return config_.now();
}

bool LinuxEventServices::grabWanted() const {
    return tapExists_ && !suspended_ && !releasedForGood_;
}

// MARK: - The tap

std::unique_ptr<EventTap> LinuxEventServices::createSessionTap(EventMask mask,
                                                               EventTapHandler& handler) {
    if (tapExists_) {
        Log::line("❌ Only one event tap can exist at a time");
        return nullptr;
    }
    refusal_.reset();
    if (releasedForGood_) return nullptr;  // said once, when it happened
    if (!access_->available()) {
        refusal_ = access_->unavailableReason();
        return nullptr;
    }
    if (releasePending_) releaseMice();
    tapExists_ = true;
    tapEnabled_ = true;
    mask_ = mask;
    handler_ = &handler;
    const std::uint64_t generation = ++tapGeneration_;
    // The virtual keyboard first: a uinput refused at once means no tap, as the system refuses
    // one without the permission.
    keyboardRefusal_.reset();
    requestingKeyboard_ = true;
    access_->openUinput(
        [weak = std::weak_ptr<LinuxEventServices*>(self_), generation](Result<UniqueFd> fd) {
            if (auto self = weak.lock()) (*self)->keyboardArrived(generation, std::move(fd));
        });
    requestingKeyboard_ = false;
    if (keyboardRefusal_) {
        Log::line("❌ " + *keyboardRefusal_);
        tapExists_ = false;
        tapEnabled_ = false;
        handler_ = nullptr;
        ++tapGeneration_;
        return nullptr;
    }
    if (udevMice_) {
        for (const MouseNode& node : udevMice_->mice())
            attachNode(node);
    }
    if (supervisor_) supervisor_->start();
    heartbeatTimer_ = runLoop_.scheduleTimer(config_.heartbeatInterval, true,
                                             RunLoop::Mode::commonModes, [this] { heartbeat(); });
    return std::make_unique<Tap>(self_);
}

void LinuxEventServices::keyboardArrived(std::uint64_t generation, Result<UniqueFd> fd) {
    if (!tapExists_ || generation != tapGeneration_ || !access_->available()) return;
    std::string failure;
    if (fd.ok()) {
        auto keyboard = UinputDevice::keyboard(keyboardCodes(), fd.value->release());
        if (keyboard.ok()) {
            keyboard_ = std::move(*keyboard.value);
            return;
        }
        failure = "No virtual keyboard: " + keyboard.error;
    } else {
        failure = requestingKeyboard_ ? fd.error : "No virtual keyboard: " + fd.error;
    }
    if (requestingKeyboard_) {
        keyboardRefusal_ = failure;
        return;
    }
    // Later: the tap goes on, and keys fall back as without the permission.
    Log::line("❌ " + failure);
}

// No callback follows. What each mouse sent while it was still grabbed is passed on before it
// is let go of; when this happens in the middle of reading, that waits for the reading to end.
void LinuxEventServices::removeTap() {
    if (!tapExists_) return;
    tapExists_ = false;
    tapEnabled_ = false;
    handler_ = nullptr;
    ++tapGeneration_;
    pending_.clear();  // what arrives for it closes at once
    if (heartbeatTimer_) heartbeatTimer_->invalidate();
    heartbeatTimer_.reset();
    if (supervisor_) supervisor_->stop();
    if (readingDepth_ > 0) {
        releasePending_ = true;
        runLoop_.post([weak = std::weak_ptr<LinuxEventServices*>(self_)] {
            if (auto self = weak.lock(); self && (*self)->releasePending_) (*self)->releaseMice();
        });
        return;
    }
    releaseMice();
}

void LinuxEventServices::releaseMice() {
    releasePending_ = false;
    for (auto& mouse : mice_) {
        settle(*mouse);  // not wanted any more: ungrabbed
        if (!mouse->isGone()) readAvailable(*mouse);
    }
    mouseInUse_ = nullptr;
    {
        auto guard = supervisor_ ? supervisor_->lock() : std::unique_lock<std::mutex>();
        if (supervisor_) supervisor_->setGrabbed({});
    }
    mice_.clear();  // each copy releases what it holds
    flushHeldKeys();
    keyboard_.reset();
    encoder_.reset();
}

std::optional<std::string> LinuxEventServices::tapRefusalReason() const {
    if (releasedForGood_) return std::string(releasedForGoodMessage);
    return refusal_;
}

// Off, everything read passes untouched; the grabs stay.
void LinuxEventServices::setTapEnabled(bool enabled) {
    if (!tapExists_) return;
    tapEnabled_ = enabled;
}

// MARK: - Mice

// Asks for the mouse and for the uinput descriptor of its copy at once; it is taken when both
// have come.
void LinuxEventServices::attachNode(const MouseNode& node) {
    const auto same = [&](const MouseNode& other) { return other.syspath == node.syspath; };
    const bool known =
        std::any_of(mice_.begin(), mice_.end(),
                    [&](const auto& m) { return same(m->node()) && !m->isGone(); }) ||
        std::any_of(pending_.begin(), pending_.end(),
                    [&](const PendingMouse& p) { return same(p.node); });
    if (known || !access_->available()) return;
    const std::uint64_t id = ++lastPending_;
    pending_.push_back({id, node, std::nullopt, std::nullopt});
    const std::weak_ptr<LinuxEventServices*> weak = self_;
    access_->openMouse(node, [weak, id](Result<InputAccess::OpenedMouse> mouse) {
        if (auto self = weak.lock()) (*self)->mouseArrived(id, std::move(mouse));
    });
    if (std::none_of(pending_.begin(), pending_.end(),
                     [id](const PendingMouse& p) { return p.id == id; }))
        return;  // refused at once
    access_->openUinput([weak, id](Result<UniqueFd> uinput) {
        if (auto self = weak.lock()) (*self)->copyArrived(id, std::move(uinput));
    });
}

bool LinuxEventServices::adoptMouse(int fd, const MouseNode& node) {
    const std::uint64_t id = ++lastPending_;
    pending_.push_back(
        {id, node, Result<InputAccess::OpenedMouse>::success({{}, UniqueFd(fd)}), std::nullopt});
    access_->openUinput([weak = std::weak_ptr<LinuxEventServices*>(self_), id](auto uinput) {
        if (auto self = weak.lock()) (*self)->copyArrived(id, std::move(uinput));
    });
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return m->node().syspath == node.syspath && !m->isGone();
    });
}

// Whatever comes for a mouse no longer waited for (unplugged, the tap gone, access withdrawn)
// is closed here, its lease ended.
void LinuxEventServices::mouseArrived(std::uint64_t id, Result<InputAccess::OpenedMouse> mouse) {
    const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                      [id](const PendingMouse& p) { return p.id == id; });
    if (pending == pending_.end()) return;
    if (!mouse.ok()) {
        Log::line("⚠️ " + mouse.error);
        pending_.erase(pending);
        return;
    }
    pending->mouse = std::move(mouse);
    completePending(id);
}

void LinuxEventServices::copyArrived(std::uint64_t id, Result<UniqueFd> uinput) {
    const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                      [id](const PendingMouse& p) { return p.id == id; });
    if (pending == pending_.end()) return;
    if (!uinput.ok()) {
        Log::line("❌ Cannot make a virtual copy of " + pending->node.devnode + ": " + uinput.error);
        pending_.erase(pending);
        return;
    }
    pending->uinput = std::move(uinput);
    completePending(id);
}

void LinuxEventServices::completePending(std::uint64_t id) {
    const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                      [id](const PendingMouse& p) { return p.id == id; });
    if (pending == pending_.end() || !pending->mouse || !pending->uinput) return;
    PendingMouse ready = std::move(*pending);
    pending_.erase(pending);
    (void)adopt(ready.node, std::move(*ready.mouse->value), std::move(*ready.uinput->value));
}

bool LinuxEventServices::adopt(const MouseNode& node, InputAccess::OpenedMouse opened,
                               UniqueFd uinput) {
    libevdev* dev = nullptr;
    if (const int rc = libevdev_new_from_fd(opened.fd.get(), &dev); rc < 0) {
        Log::line("⚠️ " + node.devnode +
                  " is not a usable input device: " + std::strerror(-rc));
        return false;
    }
    // Stamps on the monotonic clock tell frames from before a grab or a stall apart. Asked
    // before the copy is made, which adds the wheels the program posts.
    const GrabbedMouse::Capabilities capabilities{
        .monotonicStamps = libevdev_set_clock_id(dev, CLOCK_MONOTONIC) == 0,
        .hiResWheel = libevdev_has_event_code(dev, EV_REL, REL_WHEEL_HI_RES) != 0,
        .hiResHWheel = libevdev_has_event_code(dev, EV_REL, REL_HWHEEL_HI_RES) != 0};
    auto clone = UinputDevice::cloneOf(dev, uinput.release());
    if (!clone.ok()) {
        Log::line("❌ Cannot make a virtual copy of " + node.devnode + ": " + clone.error);
        libevdev_free(dev);
        return false;
    }
    const int fd = opened.fd.release();
    auto owned = std::make_unique<GrabbedMouse>(node, fd, dev, std::move(*clone.value), pointer_,
                                                capabilities);
    owned->setLease(std::move(opened.lease));
    GrabbedMouse& mouse = *owned;
    mice_.push_back(std::move(owned));
    mouse.setWatch(watcher_.watchReadable(fd, [this, &mouse] { drain(mouse); }));
    settle(mouse);
    return !mouse.isGone();
}

void LinuxEventServices::detachNode(const MouseNode& node) {
    std::erase_if(pending_, [&](const PendingMouse& p) { return p.node.syspath == node.syspath; });
    for (auto& mouse : mice_) {
        if (mouse->node().syspath == node.syspath) vanish(*mouse);
    }
}

// The access broker took the mouse back (its descriptor reads nothing more): as unplugged.
void LinuxEventServices::mouseRevoked(const std::string& syspath) {
    std::erase_if(pending_, [&](const PendingMouse& p) { return p.node.syspath == syspath; });
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        GrabbedMouse& mouse = *mice_[i];
        if (mouse.node().syspath != syspath || mouse.isGone()) continue;
        Log::line("⚠️ The mouse at " + mouse.node().devnode + " was taken back");
        vanish(mouse);
    }
}

// Access ended for every device (the session went to the background, or the broker is out of
// reach): the mice are gone, and the virtual devices go too, since uinput cannot be taken back
// and whatever they sent from now on would reach whoever has the seat. Keys held back are
// dropped rather than typed there. The router hears that the tap is lost, and why.
void LinuxEventServices::accessWithdrawn() {
    pending_.clear();
    for (std::size_t i = 0; i < mice_.size(); ++i)
        vanish(*mice_[i]);
    heldKeys_.clear();
    keysPaused_ = false;
    ++keyPauseGeneration_;
    keyboard_.reset();  // lets go of what it holds, then goes
    if (!tapExists_ || !handler_) return;
    handler_->tapLost(
        access_->unavailableReason().value_or(std::string(InputAccess::accessLostMessage)));
}

// The mouse is gone: what it sent was handled. Its copy goes on a later turn (releasing
// whatever it holds), and the router hears which buttons will never come up.
void LinuxEventServices::vanish(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    const bool routing = mouse.state() == GrabbedMouse::State::grabbed;
    const std::uint32_t held = mouse.translator().heldButtons();
    {
        auto guard = supervisor_ ? supervisor_->lock() : std::unique_lock<std::mutex>();
        (void)mouse.handle(GrabbedMouse::Input::vanished, grabWanted(), now());
    }
    if (mouseInUse_ == &mouse) mouseInUse_ = nullptr;
    updateSupervised();
    scheduleSweep();
    if (routing && handler_) handler_->mouseRemoved(held, mouse.mouseID());
}

std::size_t LinuxEventServices::grabbedMouseCount() const {
    return static_cast<std::size_t>(std::count_if(mice_.begin(), mice_.end(), [](const auto& m) {
        return m->state() == GrabbedMouse::State::grabbed;
    }));
}

std::vector<std::string> LinuxEventServices::busyMouseNames() const {
    std::vector<std::string> names;
    for (const auto& mouse : mice_) {
        if (mouse->state() == GrabbedMouse::State::busy)
            names.push_back(mouse->node().name.empty() ? mouse->node().devnode
                                                       : mouse->node().name);
    }
    return names;
}

// The mouse's grab follows what the tap wants; taken again after input went past the tap, the
// router hears so (releases went past it meanwhile).
void LinuxEventServices::settle(GrabbedMouse& mouse) {
    const GrabbedMouse::State before = mouse.state();
    const GrabbedMouse::Outcome outcome =
        mouse.handle(GrabbedMouse::Input::settle, grabWanted(), now());
    if (mouse.state() == before) return;
    updateSupervised();
    if (mouse.isGone()) {
        if (mouseInUse_ == &mouse) mouseInUse_ = nullptr;
        scheduleSweep();
        return;
    }
    if (outcome.grabbed && outcome.interrupted && handler_ && tapEnabled_)
        handler_->inputInterrupted();
}

void LinuxEventServices::updateSupervised() {
    if (!supervisor_) return;
    std::vector<StallSupervisor::Grab> grabs;
    for (const auto& mouse : mice_) {
        if (mouse->state() == GrabbedMouse::State::grabbed)
            grabs.push_back({mouse->fd(), &mouse->clone()});
    }
    auto guard = supervisor_->lock();
    supervisor_->setGrabbed(std::move(grabs));
}

void LinuxEventServices::scheduleSweep() {
    if (sweepScheduled_) return;
    sweepScheduled_ = true;
    // Later, so that no descriptor watch is destroyed from inside its own callback.
    runLoop_.post([weak = std::weak_ptr<LinuxEventServices*>(self_)] {
        if (auto self = weak.lock()) (*self)->sweep();
    });
}

void LinuxEventServices::sweep() {
    sweepScheduled_ = false;
    if (readingDepth_ > 0) return scheduleSweep();
    std::erase_if(mice_, [](const auto& mouse) { return mouse->isGone(); });
}

// MARK: - Stopping and going on

void LinuxEventServices::suspend() {
    if (suspended_) return;
    suspended_ = true;
    for (auto& mouse : mice_) {
        settle(*mouse);
        if (mouse->isGone()) continue;
        readAvailable(*mouse);
        // Nothing can be released while the process is stopped: nothing stays pressed.
        mouse->clone().releaseAll();
    }
    flushHeldKeys();
    if (keyboard_) keyboard_->releaseAll();
}

void LinuxEventServices::resume() {
    if (!suspended_) return;
    suspended_ = false;
    for (std::size_t i = 0; i < mice_.size(); ++i)
        drain(*mice_[i]);
}

// MARK: - Reading

void LinuxEventServices::drainAll() {
    for (std::size_t i = 0; i < mice_.size(); ++i)
        drain(*mice_[i]);
}

void LinuxEventServices::heartbeat() {
    if (supervisor_) supervisor_->beat();
    handleTrip();
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        GrabbedMouse& mouse = *mice_[i];
        if (mouse.state() == GrabbedMouse::State::grabbed) continue;
        drain(mouse);  // also asks again for a mouse another program held
    }
}

// Runs for every readable mouse: reads whole frames until the kernel has no more, then lets
// the grab follow what the tap wants.
void LinuxEventServices::drain(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    if (supervisor_) supervisor_->beat();
    handleTrip();
    readAvailable(mouse);
    if (!mouse.isGone()) settle(mouse);
}

// Frames are read in one system call per batch, straight into a buffer; libevdev keeps the
// key state (every button change is told to it) and brings the state back after the kernel
// dropped events (SYN_DROPPED).
void LinuxEventServices::readAvailable(GrabbedMouse& mouse) {
    ++readingDepth_;
    while (!mouse.isGone()) {
        // A trip while the last batch was being handled changes what the next one is.
        handleTrip();
        const ssize_t got = ::read(mouse.fd(), readBuffer_.data(), sizeof readBuffer_);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            if (errno == ENODEV) {
                Log::line("⚠️ The mouse at " + mouse.node().devnode + " is gone");
            } else {
                Log::line("⚠️ Reading the mouse at " + mouse.node().devnode +
                          " failed: " + std::strerror(errno));
            }
            vanish(mouse);
            break;
        }
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count && !mouse.isGone(); ++i) {
            const input_event& ev = readBuffer_[i];
            if (ev.type == EV_SYN && ev.code == SYN_DROPPED) {
                resync(mouse);
                break;  // what followed in this batch is part of the loss
            }
            if (ev.type == EV_KEY && ev.value != 2)
                (void)libevdev_set_event_value(mouse.device(), EV_KEY, ev.code, ev.value);
            appendToFrame(mouse, ev);
        }
        // A short read means the kernel had nothing more: no need to ask again.
        if (count < readBuffer_.size()) break;
    }
    --readingDepth_;
}

void LinuxEventServices::appendToFrame(GrabbedMouse& mouse, const input_event& ev) {
    mouse.frame[mouse.frameLength++] = ev;
    if (isSynReport(ev) || mouse.frameLength == mouse.frame.size()) {
        const std::size_t length = std::exchange(mouse.frameLength, 0);
        handleFrame(mouse, {mouse.frame.data(), length});
    }
}

// The kernel lost events: the frame under way is incomplete and dropped, and libevdev reports
// how the device's state differs from what was last seen (a button that went down meanwhile).
void LinuxEventServices::resync(GrabbedMouse& mouse) {
    mouse.frameLength = 0;
    input_event ev{};
    if (libevdev_next_event(mouse.device(), LIBEVDEV_READ_FLAG_FORCE_SYNC, &ev) !=
        LIBEVDEV_READ_STATUS_SYNC)
        return;
    // The differences are news of now, whatever time libevdev gives them.
    const double at = now();
    while (!mouse.isGone() && libevdev_next_event(mouse.device(), LIBEVDEV_READ_FLAG_SYNC, &ev) ==
                                  LIBEVDEV_READ_STATUS_SYNC) {
        stamp(ev, at);
        appendToFrame(mouse, ev);
    }
    mouse.frameLength = 0;
}

void LinuxEventServices::handleFrame(GrabbedMouse& mouse, std::span<const input_event> frame) {
    switch (mouse.fateOf(frame)) {
        case GrabbedMouse::Fate::route:
            mouseInUse_ = &mouse;
            routeFrame(mouse, frame);
            break;
        case GrabbedMouse::Fate::passOn:
            // Sent while the mouse was grabbed, before input went past the tap: nobody has
            // seen it yet, and it passes the tap untouched, as on a switched-off tap.
            writeOnce(mouse.clone(), frame);
            mouse.translator().translate(frame, translated_);
            break;
        case GrabbedMouse::Fate::seen:
            // It reached the desktop already; only the picture of the mouse follows it.
            mouse.translator().translate(frame, translated_);
            break;
    }
    if (!mouse.isGone()) mouse.releaseWhatTheMouseLetGo();
}

void LinuxEventServices::routeFrame(GrabbedMouse& mouse, std::span<const input_event> frame) {
    mouse.translator().translate(frame, translated_);
    const bool routing = tapEnabled_ && handler_ != nullptr;
    std::uint32_t swallowed = 0;
    for (std::size_t i = 0; i < translated_.events.size(); ++i) {
        Event& event = translated_.events[i];
        event.flags |= modifierFlags_;
        event.device = mouse.mouseID();
        if (onInput) onInput(event);
        if (!routing || (mask_ & eventMaskBit(event.type)) == 0) continue;
        if (!handler_->handleTappedEvent(event)) swallowed |= 1U << i;
        if (mouse.isGone() || !handler_) return;
    }
    if (swallowed == 0 && !translated_.classicWheelOnly) {
        writeOnce(mouse.clone(), frame);
    } else {
        writeFiltered(mouse, frame, swallowed);
    }
}

// Sends on what passed of a frame: the raw events of every event that passed, what belongs
// to the frame as a whole when anything passed, and the SYN_REPORT. A classic wheel step gets
// its high-resolution value too, as the copy announces a high-resolution wheel and readers of
// such a wheel ignore the classic steps.
void LinuxEventServices::writeFiltered(GrabbedMouse& mouse, std::span<const input_event> frame,
                                       std::uint32_t swallowed) {
    const auto& out = translated_;
    const std::size_t eventCount = out.events.size();
    const bool anyPassed =
        eventCount == 0 || static_cast<std::size_t>(std::popcount(swallowed)) < eventCount;
    constexpr std::int32_t unitsPerStep = 120;
    constexpr std::int32_t mostSteps = std::numeric_limits<std::int32_t>::max() / unitsPerStep;
    std::size_t n = 0;
    std::int32_t wheel = 0;
    std::int32_t hwheel = 0;
    bool wheelPassed = false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const input_event& ev = frame[i];
        if (isSynReport(ev)) continue;
        const std::uint8_t owner = out.owner[i];
        const bool keep =
            owner == EvdevFrameTranslator::wholeFrame ? anyPassed : (swallowed >> owner & 1U) == 0;
        if (!keep) continue;
        outFrame_[n++] = ev;
        if (ev.type == EV_REL && owner != EvdevFrameTranslator::wholeFrame) {
            // A frame holds one value per code; the steps are kept within what a unit count
            // can say.
            if (ev.code == REL_WHEEL) wheel = std::clamp(ev.value, -mostSteps, mostSteps);
            if (ev.code == REL_HWHEEL) hwheel = std::clamp(ev.value, -mostSteps, mostSteps);
            wheelPassed = wheelPassed || ev.code == REL_WHEEL || ev.code == REL_HWHEEL;
        }
    }
    if (out.classicWheelOnly && wheelPassed) {
        if (wheel != 0)
            outFrame_[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, wheel * unitsPerStep);
        if (hwheel != 0)
            outFrame_[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, hwheel * unitsPerStep);
    }
    if (n == 0) return;
    outFrame_[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
    writeOnce(mouse.clone(), {outFrame_.data(), n});
}

// The supervisor let go of the mice while this loop was stuck. Each mouse passes on what it
// sent before that and is taken again once nothing is pressed; after three such stalls in a
// minute the mice stay with the desktop and the tap is lost.
void LinuxEventServices::handleTrip() {
    double releasedAt = 0.0;
    if (!supervisor_ || !supervisor_->takeTrip(releasedAt)) return;
    for (auto& mouse : mice_)
        (void)mouse->handle(GrabbedMouse::Input::stallTrip, grabWanted(), now(), releasedAt);
    std::erase_if(trips_, [&](double t) { return releasedAt - t > tripWindow; });
    trips_.push_back(releasedAt);
    Log::line(
        "⚠️ Corvel stopped responding for more than 0.3 s with input waiting; the mouse went "
        "straight to the desktop meanwhile");
    if (trips_.size() < tripsToGiveUp || releasedForGood_) return;
    releasedForGood_ = true;
    Log::line("❌ " + std::string(releasedForGoodMessage));
    // Told on a turn of its own: the router removes the tap, which must not happen while a
    // mouse is being read.
    runLoop_.post([weak = std::weak_ptr<LinuxEventServices*>(self_)] {
        auto self = weak.lock();
        if (self && (*self)->handler_)
            (*self)->handler_->tapLost(std::string(releasedForGoodMessage));
    });
}

// MARK: - Posting

GrabbedMouse* LinuxEventServices::postingMouse() {
    if (mouseInUse_ && !mouseInUse_->isGone()) return mouseInUse_;
    for (auto& mouse : mice_) {
        if (!mouse->isGone()) return mouse.get();
    }
    return nullptr;
}

void LinuxEventServices::post(const Event& event) {
    switch (event.type) {
        case EventType::scrollWheel: {
            const auto pixels = [](const ScrollAxisDeltas& axis) {
                return axis.pointDelta != 0 ? static_cast<double>(axis.pointDelta)
                                            : axis.fixedPtDelta.toDouble();
            };
            const HiResScrollEncoder::Units units =
                encoder_.encode(pixels(event.verticalScroll), pixels(event.horizontalScroll));
            if (units.empty()) return;
            GrabbedMouse* mouse = postingMouse();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to scroll on; the scroll is dropped");
                return;
            }
            const CloneWheel::Frame sent =
                mouse->wheel.send(units.vertical, units.horizontal, now());
            if (sent.empty()) return;
            std::array<input_event, 5> frame{};
            std::size_t n = 0;
            if (sent.wheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, sent.wheelHiRes);
            if (sent.wheel) frame[n++] = makeInputEvent(EV_REL, REL_WHEEL, sent.wheel);
            if (sent.hwheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, sent.hwheelHiRes);
            if (sent.hwheel) frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL, sent.hwheel);
            frame[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
            writeOnce(mouse->clone(), {frame.data(), n});
            return;
        }
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
        case EventType::otherMouseDown:
        case EventType::otherMouseUp: {
            const auto code = EvdevFrameTranslator::buttonCode(event.buttonNumber);
            if (!code) {
                logOnce(warnedButton_, "⚠️ Button " + std::to_string(event.buttonNumber) +
                                           " cannot be clicked on Linux; the click is dropped");
                return;
            }
            GrabbedMouse* mouse = postingMouse();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to click with; the click is dropped");
                return;
            }
            const bool down = event.type == EventType::leftMouseDown ||
                              event.type == EventType::rightMouseDown ||
                              event.type == EventType::otherMouseDown;
            const std::array<input_event, 2> frame{makeInputEvent(EV_KEY, *code, down ? 1 : 0),
                                                   makeInputEvent(EV_SYN, SYN_REPORT, 0)};
            writeOnce(mouse->clone(), frame);
            return;
        }
        case EventType::keyDown:
        case EventType::keyUp: {
            if (!keyboard_) {
                logOnce(warnedKey_, "⚠️ No virtual keyboard; keys cannot be pressed");
                return;
            }
            const auto code = LinuxKeyCodes::toLinux(event.keyCode);
            if (!code) {
                logOnce(warnedKey_, "⚠️ Key code " + std::to_string(event.keyCode) +
                                        " has no Linux key; the key is not pressed");
                return;
            }
            const std::array<input_event, 2> frame{
                makeInputEvent(EV_KEY, *code, event.type == EventType::keyDown ? 1 : 0),
                makeInputEvent(EV_SYN, SYN_REPORT, 0)};
            writeKeys(frame);
            return;
        }
        default:
            return;  // pointer motion and the rest are never posted by the program
    }
}

bool LinuxEventServices::pressLinuxKey(std::uint16_t linuxCode) {
    if (!keyboard_) return false;
    const std::array<input_event, 4> frames{
        makeInputEvent(EV_KEY, linuxCode, 1), makeInputEvent(EV_SYN, SYN_REPORT, 0),
        makeInputEvent(EV_KEY, linuxCode, 0), makeInputEvent(EV_SYN, SYN_REPORT, 0)};
    writeKeys(frames);
    return true;
}

bool LinuxEventServices::isButtonDown(std::int64_t buttonNumber) const {
    const auto code = EvdevFrameTranslator::buttonCode(buttonNumber);
    if (!code) return false;
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return !m->isGone() && libevdev_get_event_value(m->device(), EV_KEY, *code) != 0;
    });
}

std::optional<EventSource> LinuxEventServices::createEventSource(EventSourceState state) {
    if (!keyboard_) return std::nullopt;
    return EventSource{state};
}

// MARK: - Keys held back

// A held key's later events wait in order; a pause of its own follows each hold, so two
// shortcuts in a row keep their own holds. The wait is the run loop's: the mice are read
// meanwhile.
void LinuxEventServices::holdKeys(double seconds) {
    if (!(seconds > 0)) return;
    if (!keysPaused_ && heldKeys_.empty()) {
        pauseKeys(seconds);
        return;
    }
    heldKeys_.push_back({{}, seconds});
}

void LinuxEventServices::pauseKeys(double seconds) {
    keysPaused_ = true;
    runLoop_.postAfter(seconds, [weak = std::weak_ptr<LinuxEventServices*>(self_),
                                 generation = ++keyPauseGeneration_] {
        auto self = weak.lock();
        if (self && (*self)->keyPauseGeneration_ == generation) (*self)->resumeKeys();
    });
}

void LinuxEventServices::writeKeys(std::span<const input_event> events) {
    if (!keysPaused_ && heldKeys_.empty()) {
        writeOnce(*keyboard_, events);
        return;
    }
    for (const input_event& ev : events)
        heldKeys_.push_back({ev, 0.0});
}

// The pause is over: what waited goes out, up to the next pause.
void LinuxEventServices::resumeKeys() {
    keysPaused_ = false;
    std::size_t n = 0;
    while (n < heldKeys_.size() && heldKeys_[n].pause == 0.0)
        ++n;
    std::vector<input_event> events;
    for (std::size_t i = 0; i < n; ++i)
        events.push_back(heldKeys_[i].event);
    double pause = 0.0;
    if (n < heldKeys_.size()) pause = heldKeys_[n++].pause;
    heldKeys_.erase(heldKeys_.begin(), heldKeys_.begin() + static_cast<std::ptrdiff_t>(n));
    if (!events.empty() && keyboard_) writeOnce(*keyboard_, events);
    if (pause > 0.0) pauseKeys(pause);
}

// Everything waiting goes out now, pauses and all (the keyboard is about to go, or the process
// to stop).
void LinuxEventServices::flushHeldKeys() {
    ++keyPauseGeneration_;
    keysPaused_ = false;
    std::vector<input_event> events;
    for (const HeldKey& key : heldKeys_) {
        if (key.pause == 0.0) events.push_back(key.event);
    }
    heldKeys_.clear();
    if (!events.empty() && keyboard_) writeOnce(*keyboard_, events);
}

void LinuxEventServices::writeOnce(UinputDevice& device, std::span<const input_event> events) {
    if (device.write(events)) return;
    logOnce(warnedWrite_,
            std::string("⚠️ Writing to a virtual device failed: ") + std::strerror(errno));
}

void LinuxEventServices::logOnce(bool& flag, const std::string& line) {
    if (flag) return;
    flag = true;
    Log::line(line);
}

}  // namespace corvel
