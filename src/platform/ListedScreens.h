// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/Screens.h"

namespace corvel {

// Screens answered from a list its owner keeps current (the desktop's screens, or a copy of
// them on another loop), with display links as timers at each screen's rate on `runLoop`, for
// systems that give no per-screen frame callback.
class ListedScreens : public Screens {
  public:
    explicit ListedScreens(RunLoop& runLoop) : runLoop_(runLoop) {}

    // `mainIndex` indexes `screens`; nothing when no screen is main.
    void setScreens(std::vector<Screen> screens, std::optional<std::size_t> mainIndex);

    std::span<const Screen> screens() const override { return screens_; }
    std::optional<std::size_t> mainIndex() const { return mainIndex_; }
    std::optional<Screen> mainScreen() const override;
    std::optional<std::uint32_t> displayContaining(Point location) const override;
    bool displayLinksAvailable() const override { return false; }
    std::shared_ptr<DisplayLink> createDisplayLink(
        const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) override;

  private:
    RunLoop& runLoop_;
    std::vector<Screen> screens_;
    std::optional<std::size_t> mainIndex_;
};

}  // namespace corvel
