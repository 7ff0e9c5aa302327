// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimScreens.h"

#include <utility>

namespace corvel {

// Answers screen queries from a replaceable list and makes display links that run on the simulated
// clock and run loop.
SimScreens::SimScreens(SimClock& clock, SimRunLoop& runLoop) : clock_(clock), runLoop_(runLoop) {
    screens_.push_back(Screen{1u, Rect{{0.0, 0.0}, 1440.0, 900.0}, 60});
}

std::optional<Screen> SimScreens::mainScreen() const {
    // Also covers an empty list, where even index 0 is out of range.
    if (mainIndex_ >= screens_.size()) return std::nullopt;
    return screens_[mainIndex_];
}

std::optional<std::uint32_t> SimScreens::displayContaining(Point location) const {
    if (failDisplayQuery) return std::nullopt;
    for (const Screen& screen : screens_) {
        // Screens without a number are passed over; where frames overlap, the first in the list
        // wins.
        if (screen.number && screen.frame.contains(location)) return screen.number;
    }
    return std::nullopt;
}

std::shared_ptr<DisplayLink> SimScreens::createDisplayLink(
    const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) {
    auto link = std::make_shared<SimDisplayLink>(clock_, runLoop_, screen, std::move(target));
    // Shared ownership keeps the link inspectable after the caller lets go of it.
    links_.push_back(link);
    return link;
}

void SimScreens::setScreens(std::vector<Screen> screens, std::size_t mainIndex) {
    screens_ = std::move(screens);
    mainIndex_ = mainIndex;
}

}  // namespace corvel
