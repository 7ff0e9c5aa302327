// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/StallSupervisor.h"

namespace corvel {

// What the tap does about stalls of its own loop. The supervisor (on a thread of its own)
// lets go of the mice while the loop is stuck; back on the loop, each mouse passes on what it
// sent before that and is taken again once nothing is pressed (GrabbedMouse's stallTrip).
// Three trips within a minute and the mice stay with the desktop for good: the tap is lost.
class StallPolicy {
  public:
    // Once stalls made the services let go of the mice for good, no tap is created again in
    // this process, and this is the reason given.
    static constexpr std::string_view releasedForGoodMessage =
        "Corvel stopped responding three times in a minute and has let go of the mouse. "
        "Restart Corvel to enhance it again.";

    // Without a supervisor, stalls go unnoticed.
    explicit StallPolicy(std::unique_ptr<StallSupervisor> supervisor)
        : supervisor_(std::move(supervisor)) {}

    StallSupervisor* supervisor() const { return supervisor_.get(); }
    bool releasedForGood() const { return releasedForGood_; }

    // The supervisor watches while a tap exists.
    void start();
    void stop();
    // The loop is about to read its mice.
    void beat();
    // The grabbed ones among `mice` are what the supervisor watches and lets go of, from now
    // on; a mouse left out may be destroyed once this returns.
    void watch(const std::vector<std::unique_ptr<GrabbedMouse>>& mice);

    enum class Trip {
        none,
        tripped,          // the mice were let go of and will be taken again
        releasedForGood,  // ... for the third time in a minute: the tap is lost
    };
    // Whether the supervisor let go of the mice since last asked; each mouse hears so.
    Trip take(const std::vector<std::unique_ptr<GrabbedMouse>>& mice, bool wanted, double now);

  private:
    std::unique_ptr<StallSupervisor> supervisor_;
    std::vector<double> trips_;
    bool releasedForGood_ = false;
};

}  // namespace corvel
