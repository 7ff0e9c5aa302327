// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/BrokerInputAccess.h"

#include <algorithm>
#include <utility>

#include "platform/Event.h"
#include "platform/Log.h"

namespace corvel {

using Grant = AccessBrokerClient::Grant;

BrokerInputAccess::BrokerInputAccess(DescriptorWatcher& watcher, RunLoop& runLoop, Config config)
    : client_(watcher, config.client),
      runLoop_(runLoop),
      config_(std::move(config)),
      retryDelay_(config_.firstRetry),
      self_(std::make_shared<BrokerInputAccess*>(this)) {}

BrokerInputAccess::~BrokerInputAccess() {
    self_.reset();  // leases still out let go of nothing more
}

Grant BrokerInputAccess::connect() {
    const Grant grant = client_.connect();
    if (grant == Grant::refused) return grant;
    follow();
    if (grant == Grant::granted || grant == Grant::inactive) {
        connected();
    } else {
        scheduleRetry();  // a broker slow to start, or restarting: it is greeted again
    }
    return grant;
}

// From the first welcome on, everything the broker says is followed.
void BrokerInputAccess::follow() {
    if (following_) return;
    following_ = true;
    revokedSubscription_ =
        client_.revoked.subscribe([this](std::uint32_t id, access::RevokeReason) {
            const auto lease = leases_.find(id);
            if (lease != leases_.end()) mouseRevoked.emit(lease->second.syspath);
        });
    sessionSubscription_ =
        client_.sessionActiveChanged.subscribe([this](bool active) { sessionChanged(active); });
    modifiersSubscription_ = client_.modifiersChanged.subscribe(
        [this](ModifierSet modifiers) { modifierFlagsChanged.emit(eventFlags(modifiers)); });
    disconnectedSubscription_ =
        client_.disconnected.subscribe([this](const std::string&) { connectionEnded(); });
    greetedSubscription_ = client_.greeted.subscribe([this](Grant grant) {
        if (grant == Grant::granted || grant == Grant::inactive) {
            Log::line("Corvel is connected to the access broker again");
            connected();
            if (available()) availabilityChanged.emit(true);
        } else {
            scheduleRetry();
        }
    });
}

void BrokerInputAccess::connected() {
    retryDelay_ = config_.firstRetry;
    granted_ = client_.grant() == Grant::granted;
    // Asked once per connection; the broker sends them while the session is active.
    watchingModifiers_ = client_.watchModifiers(true).ok();
    requestSpare();
}

// The broker stopped, refused us or could not be understood: what it handed out is void, and
// it is greeted again later.
void BrokerInputAccess::connectionEnded() {
    const bool wasAvailable = std::exchange(granted_, false);
    watchingModifiers_ = false;
    spare_.reset();
    spareFailure_.reset();
    spareRequested_ = false;
    leases_.clear();
    modifierFlagsChanged.emit(0);
    if (wasAvailable) availabilityChanged.emit(false);
    scheduleRetry();
}

void BrokerInputAccess::scheduleRetry() {
    const double delay = retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, config_.longestRetry);
    runLoop_.postAfter(delay, [weak = std::weak_ptr<BrokerInputAccess*>(self_)] {
        if (auto self = weak.lock()) (*self)->retry();
    });
}

void BrokerInputAccess::retry() {
    if (client_.connected()) return;
    if (!client_.beginConnect()) scheduleRetry();
}

void BrokerInputAccess::sessionChanged(bool active) {
    granted_ = active;
    if (active) {
        requestSpare();
    } else {
        // A uinput descriptor cannot be taken back; none is kept for a session in the
        // background.
        spare_.reset();
        spareFailure_.reset();
        // Nothing more comes until the session is back: a key held at the switch is not
        // held for Corvel.
        modifierFlagsChanged.emit(0);
    }
    availabilityChanged.emit(active);
}

std::optional<std::string> BrokerInputAccess::unavailableReason() const {
    if (granted_) return std::nullopt;
    if (client_.connected() && client_.grant() == Grant::inactive)
        return std::string(sessionInactiveMessage);
    return std::string(accessLostMessage);
}

std::string BrokerInputAccess::failureText() const {
    return client_.grantReason().empty() ? std::string("Not connected to the access broker")
                                         : client_.grantReason();
}

std::uint64_t BrokerInputAccess::eventFlags(ModifierSet modifiers) {
    std::uint64_t flags = 0;
    if (modifiers.has(ModifierSet::shift)) flags |= EventFlags::shift;
    if (modifiers.has(ModifierSet::control)) flags |= EventFlags::control;
    if (modifiers.has(ModifierSet::alt)) flags |= EventFlags::option;
    if (modifiers.has(ModifierSet::super)) flags |= EventFlags::command;
    return flags;
}

// MARK: - Mice

// The broker names mice by its own numbers: the list says which one is this node now.
void BrokerInputAccess::openMouse(const MouseNode& node, MouseDone done) {
    auto shared = std::make_shared<MouseDone>(std::move(done));
    if (!available()) {
        (*shared)(Result<OpenedMouse>::failure(failureText()));
        return;
    }
    const Status sent = client_.listMice(
        [weak = std::weak_ptr<BrokerInputAccess*>(self_), node, shared](auto mice) {
            if (auto self = weak.lock()) (*self)->openListed(node, std::move(mice), shared);
        });
    if (!sent.ok()) (*shared)(Result<OpenedMouse>::failure(sent.error));
}

void BrokerInputAccess::openListed(const MouseNode& node,
                                   Result<std::vector<access::ListedMouse>> mice,
                                   std::shared_ptr<MouseDone> done) {
    if (!mice.ok()) {
        (*done)(Result<OpenedMouse>::failure(mice.error));
        return;
    }
    const auto listed =
        std::find_if(mice.value->begin(), mice.value->end(),
                     [&](const auto& mouse) { return mouse.syspath == node.syspath; });
    if (listed == mice.value->end()) {
        (*done)(
            Result<OpenedMouse>::failure("The access broker lists no mouse at " + node.devnode));
        return;
    }
    const std::uint32_t id = listed->id;
    const Status sent = client_.openMouse(id, [weak = std::weak_ptr<BrokerInputAccess*>(self_), id,
                                               syspath = node.syspath, done](Result<UniqueFd> fd) {
        if (auto self = weak.lock()) (*self)->mouseOpened(id, syspath, std::move(fd), done);
    });
    if (!sent.ok()) (*done)(Result<OpenedMouse>::failure(sent.error));
}

void BrokerInputAccess::mouseOpened(std::uint32_t id, const std::string& syspath,
                                    Result<UniqueFd> fd, const std::shared_ptr<MouseDone>& done) {
    if (!fd.ok()) {
        (*done)(Result<OpenedMouse>::failure(fd.error));
        return;
    }
    Lease& lease = leases_[id];
    lease.syspath = syspath;
    ++lease.count;
    Subscription ending([weak = std::weak_ptr<BrokerInputAccess*>(self_), id] {
        if (auto self = weak.lock()) (*self)->release(id);
    });
    (*done)(Result<OpenedMouse>::success({std::move(ending), std::move(*fd.value)}));
}

// The broker revokes every copy of a mouse it opened for us at once: only when the last of
// ours is closed.
void BrokerInputAccess::release(std::uint32_t id) {
    const auto lease = leases_.find(id);
    if (lease == leases_.end() || --lease->second.count > 0) return;
    leases_.erase(lease);
    if (client_.connected()) (void)client_.releaseMouse(id);
}

// MARK: - uinput

void BrokerInputAccess::requestSpare() {
    if (!available() || spare_ || spareRequested_) return;
    spareRequested_ = true;
    const Status sent =
        client_.openUinput([weak = std::weak_ptr<BrokerInputAccess*>(self_)](Result<UniqueFd> fd) {
            if (auto self = weak.lock()) (*self)->spareArrived(std::move(fd));
        });
    if (!sent.ok()) {
        spareRequested_ = false;
        spareFailure_ = sent.error;
    }
}

void BrokerInputAccess::spareArrived(Result<UniqueFd> fd) {
    spareRequested_ = false;
    if (!available()) return;  // the descriptor closes here
    if (fd.ok()) {
        spare_ = std::move(*fd.value);
        spareFailure_.reset();
    } else {
        spareFailure_ = fd.error;
    }
}

// The one kept ready goes at once (a failure to get it too, so that a new tap hears of it at
// once); another is asked for behind it.
void BrokerInputAccess::openUinput(UinputDone done) {
    if (!available()) {
        done(Result<UniqueFd>::failure(failureText()));
        return;
    }
    if (spare_) {
        UniqueFd fd = std::move(*spare_);
        spare_.reset();
        requestSpare();
        done(Result<UniqueFd>::success(std::move(fd)));
        return;
    }
    if (spareFailure_) {
        const std::string error = std::move(*spareFailure_);
        spareFailure_.reset();
        requestSpare();
        done(Result<UniqueFd>::failure(error));
        return;
    }
    auto shared = std::make_shared<UinputDone>(std::move(done));
    const Status sent =
        client_.openUinput([shared](Result<UniqueFd> fd) { (*shared)(std::move(fd)); });
    if (!sent.ok()) (*shared)(Result<UniqueFd>::failure(sent.error));
}

}  // namespace corvel
