// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheel/ScrollValuators.h"

namespace corvel {

void ScrollValuators::describe(std::uint16_t device, const std::vector<Scroller>& scrollers,
                               Values positions) {
    std::vector<Track>& tracks = devices_[device];
    tracks.clear();
    for (const Scroller& scroller : scrollers) {
        // A valuator without a distance of its own cannot be read as notches.
        if (scroller.increment != 0) tracks.push_back({scroller, std::nullopt});
    }
    place(device, positions);
}

void ScrollValuators::place(std::uint16_t device, Values positions) {
    auto found = devices_.find(device);
    if (found == devices_.end()) return;
    for (Track& track : found->second) {
        for (const auto& [valuator, value] : positions) {
            if (valuator == track.scroller.valuator) track.position = value;
        }
    }
}

std::optional<WheelMotion> ScrollValuators::move(std::uint16_t device, Values values) {
    auto found = devices_.find(device);
    if (found == devices_.end()) return std::nullopt;
    std::optional<WheelMotion> motion;
    for (Track& track : found->second) {
        for (const auto& [valuator, value] : values) {
            if (valuator != track.scroller.valuator) continue;
            const std::optional<double> last = track.position;
            track.position = value;
            if (!last || value == *last) continue;
            // Down and right grow the valuator; the list, as Qt, counts up and left.
            const double notches = (*last - value) / track.scroller.increment;
            if (!motion) motion.emplace();
            (track.scroller.vertical ? motion->notchesY : motion->notchesX) += notches;
        }
    }
    return motion;
}

}  // namespace corvel
