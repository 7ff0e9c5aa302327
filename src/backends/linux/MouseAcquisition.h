// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/InputAccess.h"
#include "backends/linux/MouseNode.h"
#include "backends/linux/PointerIntegrator.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {

// Getting hold of each mouse. Its descriptor and the uinput descriptor of its copy are asked
// for together, from the access (the broker, or the nodes opened directly), and the mouse is
// made once both have come: a libevdev handle on the descriptor, and a copy with its name, ids
// and capabilities. Whatever comes for a mouse no longer waited for (unplugged, the tap gone,
// access withdrawn) is closed at once, its lease ended. No answer is ever waited for.
//
// A mouse another program holds (the grab refused with EBUSY) is asked for again every 0.5 s
// while any is, and taken once that program lets go.
class MouseAcquisition {
  public:
    // A mouse ready to be taken, not grabbed yet.
    using Acquired = std::function<void(std::unique_ptr<GrabbedMouse>)>;

    // `now`: the clock the mice stamp their events with. `retry` asks again for the mice
    // another program holds. `access` must outlive this.
    MouseAcquisition(RunLoop& runLoop, InputAccess& access, PointerIntegrator& pointer,
                     std::function<double()> now, Acquired acquired, std::function<void()> retry);
    ~MouseAcquisition();
    MouseAcquisition(const MouseAcquisition&) = delete;
    MouseAcquisition& operator=(const MouseAcquisition&) = delete;

    // The node's mouse is on its way.
    bool waitingFor(const std::string& syspath) const;
    // Asks for the node's mouse and its copy's uinput.
    void request(const MouseNode& node);
    // Takes an open evdev descriptor as the node's mouse (owned from here on); only the copy's
    // uinput is asked for.
    void adopt(int fd, const MouseNode& node);
    // Nothing more is waited for the node, or for any.
    void forget(const std::string& syspath);
    void forgetAll() { pending_.clear(); }
    // Whether any mouse is held by another program now: `retry` runs every 0.5 s while one is.
    void setBusy(bool anyBusy);

  private:
    // A mouse whose descriptors are on their way.
    struct PendingMouse {
        std::uint64_t id;
        MouseNode node;
        std::optional<Result<InputAccess::OpenedMouse>> mouse;
        std::optional<Result<UniqueFd>> uinput;
    };

    std::vector<PendingMouse>::iterator find(std::uint64_t id);
    void mouseArrived(std::uint64_t id, Result<InputAccess::OpenedMouse> mouse);
    void copyArrived(std::uint64_t id, Result<UniqueFd> uinput);
    void complete(std::uint64_t id);
    std::unique_ptr<GrabbedMouse> make(std::uint64_t id, const MouseNode& node,
                                       InputAccess::OpenedMouse opened, UniqueFd uinput);

    RunLoop& runLoop_;
    InputAccess& access_;
    PointerIntegrator& pointer_;
    std::function<double()> now_;
    Acquired acquired_;
    std::function<void()> retry_;
    std::shared_ptr<Timer> retryTimer_;
    std::shared_ptr<MouseAcquisition*> self_;
    std::vector<PendingMouse> pending_;
    std::uint64_t lastPending_ = 0;
};

}  // namespace corvel
