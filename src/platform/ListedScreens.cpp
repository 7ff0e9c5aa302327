// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ListedScreens.h"

#include "platform/TimerDisplayLink.h"

namespace corvel {

void ListedScreens::setScreens(std::vector<Screen> screens, std::optional<std::size_t> mainIndex) {
    screens_ = std::move(screens);
    mainIndex_ = mainIndex && *mainIndex < screens_.size() ? mainIndex : std::nullopt;
}

std::optional<Screen> ListedScreens::mainScreen() const {
    if (!mainIndex_) return std::nullopt;
    return screens_[*mainIndex_];
}

std::optional<std::uint32_t> ListedScreens::displayContaining(Point location) const {
    for (const Screen& screen : screens_) {
        if (screen.frame.contains(location)) return screen.number;
    }
    return std::nullopt;
}

std::shared_ptr<DisplayLink> ListedScreens::createDisplayLink(
    const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) {
    return std::make_shared<TimerDisplayLink>(runLoop_, screen.maximumFramesPerSecond,
                                              std::move(target));
}

}  // namespace corvel
