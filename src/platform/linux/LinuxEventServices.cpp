#include "platform/linux/LinuxEventServices.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/Log.h"
#include "platform/linux/LinuxKeyCodes.h"

namespace corvel {

namespace {

constexpr double tripWindow = 60.0;  // seconds
constexpr std::size_t tripsToGiveUp = 3;
constexpr double never = -std::numeric_limits<double>::infinity();

bool isSynReport(const input_event& ev) {
    return ev.type == EV_SYN && ev.code == SYN_REPORT;
}

double secondsOf(const input_event& ev) {
    return static_cast<double>(ev.input_event_sec) +
           static_cast<double>(ev.input_event_usec) * 1e-6;
}

std::string describeOpenError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
            return "⚠️ The mouse at " + path + " disappeared before it could be opened";
        case EACCES:
        case EPERM:
            return "⚠️ No permission to open " + path +
                   "; install Corvel's udev rule (see docs/linux-permissions.md)";
        default:
            return "⚠️ Cannot open the mouse at " + path + ": " + std::strerror(error);
    }
}

std::vector<std::uint16_t> keyboardCodes() {
    std::vector<std::uint16_t> codes;
    for (const LinuxKeyCodes::Entry& entry : LinuxKeyCodes::table())
        codes.push_back(entry.linuxCode);
    codes.push_back(KEY_PLAYPAUSE);
    return codes;
}

}  // namespace

struct LinuxEventServices::Mouse {
    enum class State : std::uint8_t {
        waitingForRelease,  // opened, not grabbed until no button is down
        grabbed,
        released,  // let go after a stall; grabbed again once no button is down
    };

    Mouse(MouseNode n, int descriptor, libevdev* device, std::unique_ptr<UinputDevice> copy,
          PointerIntegrator& pointer, bool hiResWheel, bool hiResHWheel)
        : node(std::move(n)),
          fd(descriptor),
          dev(device),
          clone(std::move(copy)),
          translator(pointer, hiResWheel, hiResHWheel) {}

    MouseNode node;
    int fd;
    libevdev* dev;
    std::unique_ptr<UinputDevice> clone;
    EvdevFrameTranslator translator;
    std::unique_ptr<DescriptorWatch> watch;
    State state = State::waitingForRelease;
    bool monotonicStamps = false;  // the device stamps events with the monotonic clock
    double grabbedAt = never;      // frames stamped before it reached the desktop already
    double passUntil = never;      // frames stamped up to it came while grabbed, before a stall
    bool dropped = false;
    std::array<input_event, EvdevFrameTranslator::maxFrameEvents> frame{};
    std::size_t frameLength = 0;
};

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
      supervisor_(std::move(supervisor)),
      self_(std::make_shared<LinuxEventServices*>(this)),
      pointer_(screens),
      encoder_(config_.pixelsPerNotch) {
    if (!supervisor_ && config_.superviseStalls) supervisor_ = std::make_unique<StallSupervisor>();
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
}

// MARK: - The tap

std::unique_ptr<EventTap> LinuxEventServices::createSessionTap(EventMask mask,
                                                               EventTapHandler& handler) {
    if (tapExists_) {
        Log::line("❌ Only one event tap can exist at a time");
        return nullptr;
    }
    if (releasedForGood_) return nullptr;  // said once, when it happened
    const int uinputFd = ::open(config_.uinputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (uinputFd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENODEV || error == ENXIO) {
            Log::line("❌ " + config_.uinputPath +
                      " is missing: load the uinput module (see docs/linux-permissions.md)");
        } else if (error == EACCES || error == EPERM) {
            Log::line("❌ No permission to write " + config_.uinputPath +
                      "; install Corvel's udev rule (see docs/linux-permissions.md)");
        } else {
            Log::line("❌ Cannot open " + config_.uinputPath + ": " + std::strerror(error));
        }
        return nullptr;
    }
    auto keyboard = UinputDevice::keyboard(keyboardCodes(), uinputFd);
    if (!keyboard.ok()) {
        Log::line("❌ No virtual keyboard: " + keyboard.error);
        return nullptr;
    }
    keyboard_ = std::move(*keyboard.value);
    tapExists_ = true;
    tapEnabled_ = true;
    mask_ = mask;
    handler_ = &handler;
    if (udevMice_) {
        for (const MouseNode& node : udevMice_->mice())
            attachNode(node);
    }
    if (supervisor_) supervisor_->start();
    heartbeatTimer_ = runLoop_.scheduleTimer(config_.heartbeatInterval, true,
                                             RunLoop::Mode::commonModes, [this] { heartbeat(); });
    return std::make_unique<Tap>(self_);
}

void LinuxEventServices::removeTap() {
    if (!tapExists_) return;
    if (heartbeatTimer_) heartbeatTimer_->invalidate();
    heartbeatTimer_.reset();
    if (supervisor_) supervisor_->stop();
    while (!mice_.empty()) {
        letGo(*mice_.back());
        mice_.pop_back();
    }
    mouseInUse_ = nullptr;
    keyboard_.reset();
    encoder_.reset();
    handler_ = nullptr;
    tapExists_ = false;
    tapEnabled_ = false;
}

std::optional<std::string> LinuxEventServices::tapRefusalReason() const {
    if (releasedForGood_) return std::string(releasedForGoodMessage);
    return std::nullopt;
}

void LinuxEventServices::setTapEnabled(bool enabled) {
    if (!tapExists_) return;
    // After too many stalls the mice stay with the desktop, whatever the router asks.
    tapEnabled_ = enabled && !releasedForGood_;
    if (!tapEnabled_) return;
    for (auto& mouse : mice_) {
        if (mouse->state != Mouse::State::grabbed) maybeGrab(*mouse);
    }
}

// MARK: - Mice

void LinuxEventServices::attachNode(const MouseNode& node) {
    const auto known = std::find_if(mice_.begin(), mice_.end(),
                                    [&](const auto& m) { return m->node.syspath == node.syspath; });
    if (known != mice_.end()) return;
    const int fd = ::open(node.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Log::line(describeOpenError(node.devnode, errno));
        return;
    }
    (void)adoptMouse(fd, node);
}

bool LinuxEventServices::adoptMouse(int fd, const MouseNode& node) {
    libevdev* dev = nullptr;
    if (const int rc = libevdev_new_from_fd(fd, &dev); rc < 0) {
        Log::line("⚠️ " + node.devnode +
                  " is not a usable input device: " + std::strerror(-rc));
        ::close(fd);
        return false;
    }
    // Stamps on the monotonic clock tell frames from before a grab or a stall apart.
    const bool monotonic = libevdev_set_clock_id(dev, CLOCK_MONOTONIC) == 0;
    const bool hiResWheel = libevdev_has_event_code(dev, EV_REL, REL_WHEEL_HI_RES) != 0;
    const bool hiResHWheel = libevdev_has_event_code(dev, EV_REL, REL_HWHEEL_HI_RES) != 0;
    std::uint32_t held = 0;
    for (std::int64_t n = 0; n < 8; ++n) {
        if (libevdev_get_event_value(dev, EV_KEY, *EvdevFrameTranslator::buttonCode(n)) != 0)
            held |= 1U << n;
    }

    const int uinputFd = ::open(config_.uinputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (uinputFd < 0) {
        Log::line("❌ Cannot make a virtual copy of " + node.devnode + ": " + std::strerror(errno));
        libevdev_free(dev);
        ::close(fd);
        return false;
    }
    auto clone = UinputDevice::cloneOf(dev, uinputFd);
    if (!clone.ok()) {
        Log::line("❌ Cannot make a virtual copy of " + node.devnode + ": " + clone.error);
        libevdev_free(dev);
        ::close(fd);
        return false;
    }

    auto mouse = std::make_unique<Mouse>(node, fd, dev, std::move(*clone.value), pointer_,
                                         hiResWheel, hiResHWheel);
    mouse->monotonicStamps = monotonic;
    mouse->translator.setHeldButtons(held);
    Mouse* raw = mouse.get();
    mice_.push_back(std::move(mouse));
    raw->watch = watcher_.watchReadable(fd, [this, raw] { drain(*raw); });
    maybeGrab(*raw);
    return !raw->dropped;
}

void LinuxEventServices::detachNode(const MouseNode& node) {
    const auto found = std::find_if(mice_.begin(), mice_.end(),
                                    [&](const auto& m) { return m->node.syspath == node.syspath; });
    if (found == mice_.end()) return;
    Mouse& mouse = **found;
    if (mouse.dropped) return;
    // The router has no word for a vanished device. Buttons the program saw go down will never
    // come up: a notice drops the holds and the actions waiting for them. A left press is what
    // stops a glide; it is made here only for the router and reaches no application.
    mouse.dropped = true;  // from here on none of its buttons is down
    if (tapEnabled_ && handler_ && mouse.state == Mouse::State::grabbed) {
        if (mouse.translator.heldButtons() != 0) {
            (void)handler_->handleTappedEvent(
                Event::tapDisabledNotice(EventType::tapDisabledByUserInput));
        }
        if (handler_) {
            (void)handler_->handleTappedEvent(
                Event::mouse(EventType::leftMouseDown, pointer_.location(), 0));
        }
    }
    scheduleSweep();
}

std::size_t LinuxEventServices::grabbedMouseCount() const {
    return static_cast<std::size_t>(std::count_if(mice_.begin(), mice_.end(), [](const auto& m) {
        return !m->dropped && m->state == Mouse::State::grabbed;
    }));
}

void LinuxEventServices::maybeGrab(Mouse& mouse) {
    if (mouse.dropped || mouse.state == Mouse::State::grabbed || !tapExists_) return;
    if (releasedForGood_ || mouse.translator.heldButtons() != 0) return;
    if (mouse.state == Mouse::State::released && !tapEnabled_) return;
    int error = 0;
    {
        auto guard = supervisor_ ? supervisor_->lock() : std::unique_lock<std::mutex>();
        if (::ioctl(mouse.fd, EVIOCGRAB, reinterpret_cast<void*>(1)) < 0) error = errno;
    }
    if (error != 0) {
        if (error == EBUSY) {
            Log::line("⚠️ The mouse at " + mouse.node.devnode +
                      " is held by another program; Corvel leaves it alone");
        } else {
            Log::line("⚠️ Cannot take the mouse at " + mouse.node.devnode + ": " +
                      std::strerror(error));
        }
        mouse.dropped = true;
        scheduleSweep();
        return;
    }
    const bool wasReleased = mouse.state == Mouse::State::released;
    mouse.state = Mouse::State::grabbed;
    mouse.grabbedAt = mouse.monotonicStamps ? StallSupervisor::monotonicNow() : never;
    updateSupervised();
    // Until now its input went past the router, releases included: to the router the tap was
    // off all along, and it hears so again, now that no button is down.
    if (wasReleased && handler_)
        (void)handler_->handleTappedEvent(
            Event::tapDisabledNotice(EventType::tapDisabledByTimeout));
}

void LinuxEventServices::letGo(Mouse& mouse) {
    mouse.watch.reset();
    if (mouseInUse_ == &mouse) mouseInUse_ = nullptr;
    mouse.clone.reset();  // releases whatever the clone holds, then destroys it
    {
        auto guard = supervisor_ ? supervisor_->lock() : std::unique_lock<std::mutex>();
        if (mouse.state == Mouse::State::grabbed) (void)::ioctl(mouse.fd, EVIOCGRAB, nullptr);
        mouse.state = Mouse::State::waitingForRelease;
        libevdev_free(mouse.dev);
        ::close(mouse.fd);
        mouse.fd = -1;
        if (supervisor_) {
            std::vector<int> fds;
            for (const auto& m : mice_) {
                if (m->fd >= 0 && m->state == Mouse::State::grabbed) fds.push_back(m->fd);
            }
            supervisor_->setGrabbed(std::move(fds));
        }
    }
}

void LinuxEventServices::updateSupervised() {
    if (!supervisor_) return;
    std::vector<int> fds;
    for (const auto& m : mice_) {
        if (!m->dropped && m->state == Mouse::State::grabbed) fds.push_back(m->fd);
    }
    auto guard = supervisor_->lock();
    supervisor_->setGrabbed(std::move(fds));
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
    for (auto it = mice_.begin(); it != mice_.end();) {
        if ((*it)->dropped) {
            letGo(**it);
            it = mice_.erase(it);
        } else {
            ++it;
        }
    }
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
        if (mice_[i]->state != Mouse::State::grabbed) drain(*mice_[i]);
    }
}

// Runs for every readable mouse: reads whole frames until the kernel has no more. Frames are
// read in one system call each batch, straight into a buffer; libevdev keeps the key state
// (every button change is told to it) and brings the state back after the kernel dropped
// events (SYN_DROPPED).
void LinuxEventServices::drain(Mouse& mouse) {
    if (mouse.dropped) return;
    if (supervisor_) supervisor_->beat();
    handleTrip();
    while (!mouse.dropped) {
        const ssize_t got = ::read(mouse.fd, readBuffer_.data(), sizeof readBuffer_);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            if (errno == ENODEV) {
                Log::line("⚠️ The mouse at " + mouse.node.devnode + " is gone");
            } else {
                Log::line("⚠️ Reading the mouse at " + mouse.node.devnode +
                          " failed: " + std::strerror(errno));
            }
            detachNode(mouse.node);
            break;
        }
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count && !mouse.dropped; ++i) {
            const input_event& ev = readBuffer_[i];
            if (ev.type == EV_SYN && ev.code == SYN_DROPPED) {
                resync(mouse);
                break;  // what followed in this batch is part of the loss
            }
            if (ev.type == EV_KEY && ev.value != 2)
                (void)libevdev_set_event_value(mouse.dev, EV_KEY, ev.code, ev.value);
            appendToFrame(mouse, ev);
        }
        // A short read means the kernel had nothing more: no need to ask again.
        if (count < readBuffer_.size()) break;
    }
    if (!mouse.dropped && mouse.state != Mouse::State::grabbed) maybeGrab(mouse);
}

void LinuxEventServices::appendToFrame(Mouse& mouse, const input_event& ev) {
    mouse.frame[mouse.frameLength++] = ev;
    if (isSynReport(ev) || mouse.frameLength == mouse.frame.size()) {
        handleFrame(mouse, {mouse.frame.data(), mouse.frameLength});
        mouse.frameLength = 0;
    }
}

// The kernel lost events: the frame under way is incomplete and dropped, and libevdev reports
// how the device's state differs from what was last seen (a button that went down meanwhile).
void LinuxEventServices::resync(Mouse& mouse) {
    mouse.frameLength = 0;
    input_event ev{};
    if (libevdev_next_event(mouse.dev, LIBEVDEV_READ_FLAG_FORCE_SYNC, &ev) !=
        LIBEVDEV_READ_STATUS_SYNC)
        return;
    // The differences are news of now, whatever time libevdev gives them.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    while (!mouse.dropped && libevdev_next_event(mouse.dev, LIBEVDEV_READ_FLAG_SYNC, &ev) ==
                                 LIBEVDEV_READ_STATUS_SYNC) {
        ev.input_event_sec = now.tv_sec;
        ev.input_event_usec = now.tv_nsec / 1000;
        appendToFrame(mouse, ev);
    }
    mouse.frameLength = 0;
}

void LinuxEventServices::handleFrame(Mouse& mouse, std::span<const input_event> frame) {
    const double stamp = mouse.monotonicStamps ? secondsOf(frame.back()) : never;
    if (mouse.state == Mouse::State::grabbed && stamp >= mouse.grabbedAt) {
        mouseInUse_ = &mouse;
        routeFrame(mouse, frame);
        return;
    }
    // Not ours to route: it reached the desktop already, or (stamped before a stall let the
    // mouse go) it passes the disabled tap untouched.
    if (mouse.state == Mouse::State::released && stamp <= mouse.passUntil)
        writeOnce(*mouse.clone, frame);
    mouse.translator.translate(frame, translated_);  // follows the buttons and the pointer
}

void LinuxEventServices::routeFrame(Mouse& mouse, std::span<const input_event> frame) {
    mouse.translator.translate(frame, translated_);
    const bool routing = tapEnabled_ && handler_ != nullptr;
    std::uint32_t swallowed = 0;
    for (std::size_t i = 0; i < translated_.events.size(); ++i) {
        const Event& event = translated_.events[i];
        if (onInput) onInput(event);
        if (!routing || (mask_ & eventMaskBit(event.type)) == 0) continue;
        if (!handler_->handleTappedEvent(event)) swallowed |= 1U << i;
        if (mouse.dropped || !handler_) return;
    }
    if (swallowed == 0 && !translated_.classicWheelOnly) {
        writeOnce(*mouse.clone, frame);
    } else {
        writeFiltered(mouse, frame, swallowed);
    }
}

// Sends on what passed of a frame: the raw events of every event that passed, what belongs
// to the frame as a whole when anything passed, and the SYN_REPORT. A classic wheel step gets
// its high-resolution value too, as the clone announces a high-resolution wheel and readers of
// such a wheel ignore the classic steps.
void LinuxEventServices::writeFiltered(Mouse& mouse, std::span<const input_event> frame,
                                       std::uint32_t swallowed) {
    const auto& out = translated_;
    const std::size_t eventCount = out.events.size();
    const bool anyPassed =
        eventCount == 0 || static_cast<std::size_t>(std::popcount(swallowed)) < eventCount;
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
            if (ev.code == REL_WHEEL) wheel += ev.value, wheelPassed = true;
            if (ev.code == REL_HWHEEL) hwheel += ev.value, wheelPassed = true;
        }
    }
    if (out.classicWheelOnly && wheelPassed) {
        if (wheel != 0) outFrame_[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, wheel * 120);
        if (hwheel != 0) outFrame_[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, hwheel * 120);
    }
    if (n == 0) return;
    outFrame_[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
    writeOnce(*mouse.clone, {outFrame_.data(), n});
}

void LinuxEventServices::handleTrip() {
    double releasedAt = 0.0;
    if (!supervisor_ || !supervisor_->takeTrip(releasedAt)) return;
    for (auto& mouse : mice_) {
        if (mouse->state != Mouse::State::grabbed) continue;
        mouse->state = Mouse::State::released;
        mouse->passUntil = mouse->monotonicStamps ? releasedAt : never;
    }
    std::erase_if(trips_, [&](double t) { return releasedAt - t > tripWindow; });
    trips_.push_back(releasedAt);
    Log::line(
        "⚠️ Corvel stopped responding for more than 0.3 s with input waiting; the mouse went "
        "straight to the desktop meanwhile");
    tapEnabled_ = false;
    if (trips_.size() >= tripsToGiveUp && !releasedForGood_) {
        releasedForGood_ = true;
        Log::line("❌ " + std::string(releasedForGoodMessage));
        releasedForGood.emit(releasedForGoodMessage);
    }
    // The router hears what the system would tell it: the tap was switched off for a slow
    // callback. It switches it back on; the grabs return once no button is down.
    if (handler_)
        (void)handler_->handleTappedEvent(
            Event::tapDisabledNotice(EventType::tapDisabledByTimeout));
}

// MARK: - Posting

LinuxEventServices::Mouse* LinuxEventServices::postingMouse() {
    if (mouseInUse_ && !mouseInUse_->dropped) return mouseInUse_;
    for (auto& mouse : mice_) {
        if (!mouse->dropped) return mouse.get();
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
            const HiResScrollEncoder::Frame units =
                encoder_.encode(pixels(event.verticalScroll), pixels(event.horizontalScroll));
            if (units.empty()) return;
            Mouse* mouse = postingMouse();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to scroll on; the scroll is dropped");
                return;
            }
            std::array<input_event, 5> frame{};
            std::size_t n = 0;
            if (units.wheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_WHEEL_HI_RES, units.wheelHiRes);
            if (units.wheel) frame[n++] = makeInputEvent(EV_REL, REL_WHEEL, units.wheel);
            if (units.hwheelHiRes)
                frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL_HI_RES, units.hwheelHiRes);
            if (units.hwheel) frame[n++] = makeInputEvent(EV_REL, REL_HWHEEL, units.hwheel);
            frame[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
            writeOnce(*mouse->clone, {frame.data(), n});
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
            Mouse* mouse = postingMouse();
            if (!mouse) {
                logOnce(warnedNoMouse_, "⚠️ No mouse to click with; the click is dropped");
                return;
            }
            const bool down = event.type == EventType::leftMouseDown ||
                              event.type == EventType::rightMouseDown ||
                              event.type == EventType::otherMouseDown;
            const std::array<input_event, 2> frame{makeInputEvent(EV_KEY, *code, down ? 1 : 0),
                                                   makeInputEvent(EV_SYN, SYN_REPORT, 0)};
            writeOnce(*mouse->clone, frame);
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
            writeOnce(*keyboard_, frame);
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
    return keyboard_->write(frames);
}

bool LinuxEventServices::isButtonDown(std::int64_t buttonNumber) const {
    const auto code = EvdevFrameTranslator::buttonCode(buttonNumber);
    if (!code) return false;
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return !m->dropped && libevdev_get_event_value(m->dev, EV_KEY, *code) != 0;
    });
}

std::optional<EventSource> LinuxEventServices::createEventSource(EventSourceState state) {
    if (!keyboard_) return std::nullopt;
    return EventSource{state};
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
