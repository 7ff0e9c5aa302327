// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxEventServices.h"

#include "backends/linux/DirectInputAccess.h"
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
      udevMice_(mice),
      config_(withDefaults(std::move(config))),
      ownAccess_(config_.access ? nullptr
                                : std::make_unique<DirectInputAccess>(config_.uinputPath)),
      access_(config_.access ? config_.access : ownAccess_.get()),
      self_(std::make_shared<LinuxEventServices*>(this)),
      pointer_(screens),
      poster_(
          runLoop, config_.pixelsPerNotch, writer_, [this] { return mice_.posting(); },
          config_.now),
      stalls_(supervisor || !config_.superviseStalls ? std::move(supervisor)
                                                     : std::make_unique<StallSupervisor>()),
      mice_(
          runLoop, watcher, router_, stalls_, [this] { return grabWanted(); }, config_.now,
          [this](bool anyBusy) { acquisition_.setBusy(anyBusy); }),
      acquisition_(
          runLoop, *access_, pointer_, config_.now,
          [this](std::unique_ptr<GrabbedMouse> mouse) { mice_.add(std::move(mouse)); },
          [this] { mice_.retryBusy(); }) {
    revokedSubscription_ = access_->mouseRevoked.subscribe([this](const std::string& syspath) {
        acquisition_.forget(syspath);
        mice_.takenBack(syspath);
    });
    availabilitySubscription_ = access_->availabilityChanged.subscribe([this](bool available) {
        if (!available) accessWithdrawn();
    });
    modifiersSubscription_ = access_->modifierFlagsChanged.subscribe(
        [this](std::uint64_t flags) { setModifierFlags(flags); });
    if (udevMice_) {
        addedSubscription_ = udevMice_->added.subscribe([this](const MouseNode& node) {
            if (tapExists_) attachNode(node);
        });
        removedSubscription_ = udevMice_->removed.subscribe([this](const MouseNode& node) {
            acquisition_.forget(node.syspath);
            mice_.vanish(node.syspath);
        });
    }
}

LinuxEventServices::~LinuxEventServices() {
    self_.reset();
    removeTap();
    releaseMice();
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
    if (mice_.reading()) {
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
    mice_.letGoOfAll();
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

std::optional<EventSource> LinuxEventServices::createEventSource(EventSourceState state) {
    if (!poster_.hasKeyboard()) return std::nullopt;
    return EventSource{state};
}

// MARK: - Mice

void LinuxEventServices::attachNode(const MouseNode& node) {
    if (mice_.holds(node.syspath) || acquisition_.waitingFor(node.syspath) || !access_->available())
        return;
    acquisition_.request(node);
}

bool LinuxEventServices::adoptMouse(int fd, const MouseNode& node) {
    acquisition_.adopt(fd, node);
    return mice_.holds(node.syspath);
}

// Access ended for every device (the session went to the background, or the broker is out of
// reach): the mice are gone, and the virtual devices go too, since uinput cannot be taken back
// and whatever they sent from now on would reach whoever has the seat. Keys held back are
// dropped rather than typed there. The router hears that the tap is lost, and why.
void LinuxEventServices::accessWithdrawn() {
    acquisition_.forgetAll();
    mice_.vanishAll();
    poster_.dropKeyboard();
    if (!tapExists_ || !router_.handler()) return;
    router_.handler()->tapLost(
        access_->unavailableReason().value_or(std::string(InputAccess::accessLostMessage)));
}

// MARK: - Stopping and going on

void LinuxEventServices::suspend() {
    if (suspended_) return;
    suspended_ = true;
    mice_.suspend();
    poster_.suspend();
}

void LinuxEventServices::resume() {
    if (!suspended_) return;
    suspended_ = false;
    mice_.resume();
}

}  // namespace corvel
