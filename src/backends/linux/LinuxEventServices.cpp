#include "backends/linux/LinuxEventServices.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backends/linux/DirectInputAccess.h"
#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/LinuxKeyCodes.h"
#include "platform/Log.h"

namespace corvel {

namespace {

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
        return services && (*services)->router_.enabled();
    }

  private:
    std::weak_ptr<LinuxEventServices*> services_;
};

LinuxEventServices::Config LinuxEventServices::withDefaults(Config config) {
    if (!config.now) config.now = StallSupervisor::monotonicNow;
    return config;
}

LinuxEventServices::LinuxEventServices(RunLoop& runLoop, const Screens& screens,
                                       DescriptorWatcher& watcher, UdevMice* mice, Config config,
                                       std::unique_ptr<StallSupervisor> supervisor)
    : runLoop_(runLoop),
      watcher_(watcher),
      udevMice_(mice),
      config_(withDefaults(std::move(config))),
      ownAccess_(config_.access ? nullptr
                                : std::make_unique<DirectInputAccess>(config_.uinputPath)),
      access_(config_.access ? config_.access : ownAccess_.get()),
      self_(std::make_shared<LinuxEventServices*>(this)),
      pointer_(screens),
      poster_(runLoop, config_.pixelsPerNotch, writer_, [this] { return postingMouse(); }),
      stalls_(supervisor || !config_.superviseStalls ? std::move(supervisor)
                                                     : std::make_unique<StallSupervisor>()),
      acquisition_(
          runLoop, *access_, pointer_, config_.now,
          [this](std::unique_ptr<GrabbedMouse> mouse) { mouseAcquired(std::move(mouse)); },
          [this] { retryBusy(); }) {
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
    return tapExists_ && !suspended_ && !stalls_.releasedForGood();
}

// MARK: - The tap

std::unique_ptr<EventTap> LinuxEventServices::createSessionTap(EventMask mask,
                                                               EventTapHandler& handler) {
    if (tapExists_) {
        Log::line("❌ Only one event tap can exist at a time");
        return nullptr;
    }
    refusal_.reset();
    if (stalls_.releasedForGood()) return nullptr;  // said once, when it happened
    if (!access_->available()) {
        refusal_ = access_->unavailableReason();
        return nullptr;
    }
    if (releasePending_) releaseMice();
    tapExists_ = true;
    router_.connect(handler, mask);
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
        router_.disconnect();
        ++tapGeneration_;
        return nullptr;
    }
    if (udevMice_) {
        for (const MouseNode& node : udevMice_->mice())
            attachNode(node);
    }
    stalls_.start();
    return std::make_unique<Tap>(self_);
}

void LinuxEventServices::keyboardArrived(std::uint64_t generation, Result<UniqueFd> fd) {
    if (!tapExists_ || generation != tapGeneration_ || !access_->available()) return;
    std::string failure;
    if (fd.ok()) {
        auto keyboard = UinputDevice::keyboard(keyboardCodes(), fd.value->release());
        if (keyboard.ok()) {
            poster_.setKeyboard(std::move(*keyboard.value));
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
    router_.disconnect();
    ++tapGeneration_;
    acquisition_.forgetAll();  // what arrives for it closes at once
    stalls_.stop();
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
    router_.forgetAll();
    stalls_.watch({});
    acquisition_.setBusy(false);
    mice_.clear();  // each copy releases what it holds
    poster_.finish();
}

std::optional<std::string> LinuxEventServices::tapRefusalReason() const {
    if (stalls_.releasedForGood()) return std::string(StallPolicy::releasedForGoodMessage);
    return refusal_;
}

// Off, everything read passes untouched; the grabs stay.
void LinuxEventServices::setTapEnabled(bool enabled) {
    if (!tapExists_) return;
    router_.setEnabled(enabled);
}

bool LinuxEventServices::isButtonDown(std::int64_t buttonNumber) const {
    if (!EvdevFrameTranslator::buttonCode(buttonNumber)) return false;
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return !m->isGone() && (m->buttonsDown() >> buttonNumber & 1U) != 0;
    });
}

std::optional<EventSource> LinuxEventServices::createEventSource(EventSourceState state) {
    if (!poster_.hasKeyboard()) return std::nullopt;
    return EventSource{state};
}

GrabbedMouse* LinuxEventServices::postingMouse() {
    GrabbedMouse* inUse = router_.mouseInUse();
    if (inUse && !inUse->isGone()) return inUse;
    for (auto& mouse : mice_) {
        if (!mouse->isGone()) return mouse.get();
    }
    return nullptr;
}

// MARK: - Mice

void LinuxEventServices::attachNode(const MouseNode& node) {
    const bool known = std::any_of(mice_.begin(), mice_.end(),
                                   [&](const auto& m) {
                                       return m->node().syspath == node.syspath && !m->isGone();
                                   }) ||
                       acquisition_.waitingFor(node.syspath);
    if (known || !access_->available()) return;
    acquisition_.request(node);
}

bool LinuxEventServices::adoptMouse(int fd, const MouseNode& node) {
    acquisition_.adopt(fd, node);
    return std::any_of(mice_.begin(), mice_.end(), [&](const auto& m) {
        return m->node().syspath == node.syspath && !m->isGone();
    });
}

void LinuxEventServices::mouseAcquired(std::unique_ptr<GrabbedMouse> owned) {
    GrabbedMouse& mouse = *owned;
    mice_.push_back(std::move(owned));
    mouse.setWatch(watcher_.watchReadable(mouse.fd(), [this, &mouse] { drain(mouse); }));
    settle(mouse);
}

void LinuxEventServices::detachNode(const MouseNode& node) {
    acquisition_.forget(node.syspath);
    for (auto& mouse : mice_) {
        if (mouse->node().syspath == node.syspath) vanish(*mouse);
    }
}

// The access broker took the mouse back (its descriptor reads nothing more): as unplugged.
void LinuxEventServices::mouseRevoked(const std::string& syspath) {
    acquisition_.forget(syspath);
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
    acquisition_.forgetAll();
    for (std::size_t i = 0; i < mice_.size(); ++i)
        vanish(*mice_[i]);
    poster_.dropKeyboard();
    if (!tapExists_ || !router_.handler()) return;
    router_.handler()->tapLost(
        access_->unavailableReason().value_or(std::string(InputAccess::accessLostMessage)));
}

// The mouse is gone: what it sent was handled. Its copy goes on a later turn (releasing
// whatever it holds), and the router hears which buttons will never come up.
void LinuxEventServices::vanish(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    const bool routing = mouse.state() == GrabbedMouse::State::grabbed;
    const std::uint32_t held = mouse.translator().heldButtons();
    (void)mouse.handle(GrabbedMouse::Input::vanished, grabWanted(), now());
    router_.forget(mouse);
    grabsChanged();
    scheduleSweep();
    if (routing && router_.handler()) router_.handler()->mouseRemoved(held);
}

std::size_t LinuxEventServices::grabbedMouseCount() const {
    return static_cast<std::size_t>(std::count_if(mice_.begin(), mice_.end(), [](const auto& m) {
        return m->state() == GrabbedMouse::State::grabbed;
    }));
}

// The mouse's grab follows what the tap wants; taken again after input went past the tap, the
// router hears so (releases went past it meanwhile).
void LinuxEventServices::settle(GrabbedMouse& mouse) {
    const GrabbedMouse::State before = mouse.state();
    const GrabbedMouse::Outcome outcome =
        mouse.handle(GrabbedMouse::Input::settle, grabWanted(), now());
    if (mouse.state() == before) return;
    grabsChanged();
    if (mouse.isGone()) {
        router_.forget(mouse);
        scheduleSweep();
        return;
    }
    if (outcome.grabbed && outcome.interrupted && router_.handler() && router_.enabled())
        router_.handler()->inputInterrupted();
}

// The supervisor watches the mice grabbed now, and those another program holds are asked for
// again while there are any.
void LinuxEventServices::grabsChanged() {
    stalls_.watch(mice_);
    acquisition_.setBusy(std::any_of(mice_.begin(), mice_.end(), [](const auto& m) {
        return m->state() == GrabbedMouse::State::busy;
    }));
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
    poster_.suspend();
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

void LinuxEventServices::retryBusy() {
    for (std::size_t i = 0; i < mice_.size(); ++i) {
        GrabbedMouse& mouse = *mice_[i];
        if (mouse.state() == GrabbedMouse::State::busy) drain(mouse);
    }
}

// Runs for every readable mouse: reads whole frames until the kernel has no more, then lets
// the grab follow what the tap wants.
void LinuxEventServices::drain(GrabbedMouse& mouse) {
    if (mouse.isGone()) return;
    readAvailable(mouse);
    if (!mouse.isGone()) settle(mouse);
}

void LinuxEventServices::readAvailable(GrabbedMouse& mouse) {
    ++readingDepth_;
    while (!mouse.isGone()) {
        // The supervisor sees the loop read; a trip while the last batch was being handled
        // changes what the next one is.
        stalls_.beat();
        handleTrip();
        const EvdevReader::Batch batch = mouse.read(router_);
        if (batch.status == EvdevReader::Batch::Status::more) continue;
        if (batch.status == EvdevReader::Batch::Status::failed) {
            if (batch.error == ENODEV) {
                Log::line("⚠️ The mouse at " + mouse.node().devnode + " is gone");
            } else {
                Log::line("⚠️ Reading the mouse at " + mouse.node().devnode +
                          " failed: " + std::strerror(batch.error));
            }
            vanish(mouse);
        }
        break;
    }
    --readingDepth_;
}

void LinuxEventServices::handleTrip() {
    if (stalls_.take(mice_, grabWanted(), now()) != StallPolicy::Trip::releasedForGood) return;
    // Told on a turn of its own: the router removes the tap, which must not happen while a
    // mouse is being read.
    runLoop_.post([weak = std::weak_ptr<LinuxEventServices*>(self_)] {
        auto self = weak.lock();
        if (self && (*self)->router_.handler())
            (*self)->router_.handler()->tapLost(std::string(StallPolicy::releasedForGoodMessage));
    });
}

}  // namespace corvel
