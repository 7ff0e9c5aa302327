// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimDisplayLink.h"
#include "backends/sim/SimRunLoop.h"
#include "platform/Screens.h"

namespace corvel {

// Scripted screens. By default one 1440 × 900 screen at 60 frames per second, number 1, which is
// also the main screen. Every display link made is kept for inspection.
class SimScreens : public Screens {
  public:
    SimScreens(SimClock& clock, SimRunLoop& runLoop);

    std::span<const Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    std::optional<std::uint32_t> displayContaining(Point location) const override;
    bool displayLinksAvailable() const override { return linksAvailable; }
    std::shared_ptr<DisplayLink> createDisplayLink(
        const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) override;

    // Replaces the screens; the main screen becomes the one at `mainIndex` (none when out of
    // range).
    void setScreens(std::vector<Screen> screens, std::size_t mainIndex = 0);

    // False models a system without per-screen display links.
    bool linksAvailable = true;
    // True makes the display-at-a-point query fail.
    bool failDisplayQuery = false;

    const std::vector<std::shared_ptr<SimDisplayLink>>& links() const { return links_; }

  private:
    SimClock& clock_;
    SimRunLoop& runLoop_;
    std::vector<Screen> screens_;
    std::size_t mainIndex_ = 0;
    std::vector<std::shared_ptr<SimDisplayLink>> links_;
};

}  // namespace corvel
