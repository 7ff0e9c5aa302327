// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backends/linux/MouseNode.h"
#include "backends/linux/access/UniqueFd.h"
#include "platform/Result.h"
#include "platform/Signal.h"

namespace corvel {

// Where the tap's descriptors come from: each mouse's event node and one uinput descriptor per
// virtual device. Opened by the program itself (DirectInputAccess) or handed over by the access
// broker (BrokerInputAccess); the tap does not care which. It lives on the input loop, and its
// answers come either at once, inside the call, or on a later turn: nothing ever waits for one.
class InputAccess {
  public:
    // A mouse's descriptor, read only, and the lease that says when it is no longer used: the
    // descriptor closes first, then the lease ends.
    struct OpenedMouse {
        Subscription lease;
        UniqueFd fd;
    };
    using MouseDone = std::function<void(Result<OpenedMouse>)>;
    using UinputDone = std::function<void(Result<UniqueFd>)>;

    // Why the tap is lost when access ends and nothing more particular is known.
    static constexpr std::string_view accessLostMessage =
        "Corvel lost its access to the mouse and has let go of it. It takes the mouse again once "
        "access is granted.";

    virtual ~InputAccess() = default;

    // Whether descriptors can be asked for now.
    virtual bool available() const = 0;
    // While not available, why, when there is more to say than the usual (no permission): a
    // sentence for the user in English, which is also its localisation key.
    virtual std::optional<std::string> unavailableReason() const = 0;

    // `done` runs exactly once, unless the access is destroyed first. A failure's text is
    // English, for the log.
    virtual void openMouse(const MouseNode& node, MouseDone done) = 0;
    virtual void openUinput(UinputDone done) = 0;

    // A mouse handed out was taken back: its descriptor reads nothing more. By its syspath.
    Signal<std::string> mouseRevoked;
    // Descriptors can be had again, or no longer. When no longer, every mouse handed out has
    // been taken back, and virtual devices made since must not stay: their input would reach
    // whoever has the seat now.
    Signal<bool> availabilityChanged;
    // The modifier keys held now, as event flags, where the access knows them (0 when it stops
    // knowing). The tap puts them on every event it reads.
    Signal<std::uint64_t> modifierFlagsChanged;
};

}  // namespace corvel
