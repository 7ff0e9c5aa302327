// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/linux/AccessBrokerClient.h"
#include "backends/linux/InputAccess.h"
#include "backends/linux/access/ModifierSet.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"

namespace corvel {

// The tap's descriptors from the access broker (corvel-access): each mouse by the number the
// broker lists its syspath under, uinput on request (one kept ready, so that the virtual
// keyboard of a new tap needs no wait), the broker's revocations, the session's coming and
// going, and the modifier keys. Lives on the input loop; only connect() waits, once, at
// start-up. When the connection ends, the broker is greeted again, less and less often.
class BrokerInputAccess final : public InputAccess {
  public:
    // Why the tap is lost or refused while the session is in the background (while the broker
    // is out of reach, it is accessLostMessage).
    static constexpr std::string_view sessionInactiveMessage =
        "This session is not the active one, so Corvel has let go of the mouse. It takes the "
        "mouse again when you switch back.";

    struct Config {
        AccessBrokerClient::Config client;
        // Seconds before the broker is greeted again after the connection ended, doubling after
        // each failed greeting up to the longest.
        double firstRetry = 1.0;
        double longestRetry = 60.0;
    };

    BrokerInputAccess(DescriptorWatcher& watcher, RunLoop& runLoop, Config config);
    ~BrokerInputAccess() override;
    BrokerInputAccess(const BrokerInputAccess&) = delete;
    BrokerInputAccess& operator=(const BrokerInputAccess&) = delete;

    // Connects and greets the broker, waiting at most the handshake timeout. Unless refused,
    // from now on the broker is followed, the modifier keys watched, and the connection made
    // again whenever it ends or could not be made. Refused: nothing more happens.
    AccessBrokerClient::Grant connect();
    const std::string& grantReason() const { return client_.grantReason(); }

    // Granted for the active session.
    bool available() const override { return granted_; }
    std::optional<std::string> unavailableReason() const override;
    void openMouse(const MouseNode& node, MouseDone done) override;
    void openUinput(UinputDone done) override;

    // Whether the modifier keys come in: available, and asked for.
    bool modifiersWatched() const { return available() && watchingModifiers_; }
    // Held modifier keys as event flags: Alt is Option, Ctrl Control, Super Command.
    static std::uint64_t eventFlags(ModifierSet modifiers);

    // Leased mice (tests): how many the broker has open for us by our count.
    std::size_t leasedMice() const { return leases_.size(); }

  private:
    struct Lease {
        std::string syspath;
        int count = 0;
    };

    void follow();
    void connected();
    void connectionEnded();
    void scheduleRetry();
    void retry();
    void sessionChanged(bool active);
    void openListed(const MouseNode& node, Result<std::vector<access::ListedMouse>> mice,
                    std::shared_ptr<MouseDone> done);
    void mouseOpened(std::uint32_t id, const std::string& syspath, Result<UniqueFd> fd,
                     const std::shared_ptr<MouseDone>& done);
    void release(std::uint32_t id);
    void requestSpare();
    void spareArrived(Result<UniqueFd> fd);
    std::string failureText() const;

    AccessBrokerClient client_;
    RunLoop& runLoop_;
    Config config_;
    bool following_ = false;
    bool granted_ = false;
    bool watchingModifiers_ = false;
    double retryDelay_;
    std::optional<UniqueFd> spare_;
    bool spareRequested_ = false;
    std::optional<std::string> spareFailure_;
    std::map<std::uint32_t, Lease> leases_;
    std::shared_ptr<BrokerInputAccess*> self_;
    Subscription revokedSubscription_;
    Subscription sessionSubscription_;
    Subscription modifiersSubscription_;
    Subscription disconnectedSubscription_;
    Subscription greetedSubscription_;
};

}  // namespace corvel
