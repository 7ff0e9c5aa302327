// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "backends/linux/UdevMice.h"
#include "platform/Accessibility.h"

namespace corvel {

// What Linux asks before input may be observed and posted, answered on the main loop.
// "Accessibility" is the mice and uinput granted: by the access broker for the active session
// when Corvel follows it, otherwise every mouse node readable (to read and grab it) and uinput
// writable (to send on what passes). "Input Monitoring" is the modifier keys coming in, which
// only the broker gives: without it nothing reads a keyboard. Linux has no permission dialog: a
// prompt request is logged with where to read how to grant access.
class LinuxAccessibility : public Accessibility {
  public:
    // The broker as the input loop last told it.
    struct BrokerStanding {
        bool granted = false;           // the mice and uinput, for the active session
        bool modifiersWatched = false;  // the modifier keys come in
        friend bool operator==(const BrokerStanding&, const BrokerStanding&) = default;
    };

    LinuxAccessibility(const UdevMice* mice, std::string uinputPath)
        : mice_(mice), uinputPath_(std::move(uinputPath)) {}

    bool isTrusted(bool prompt) override;
    bool preflightListenEventAccess() override;

    // Corvel follows the broker from now on (decided at start-up), which stands as given.
    // A standing that differs from the last says so through answersChanged.
    void setBrokerStanding(BrokerStanding standing);

    static bool canOpen(const std::string& path, int flags);

  private:
    bool directAccess() const;

    const UdevMice* mice_;
    std::string uinputPath_;
    std::optional<BrokerStanding> broker_;
};

}  // namespace corvel
