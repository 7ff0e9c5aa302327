// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/wheel/WheelMotion.h"

namespace corvel {

// The X server's smooth scrolling (XI 2.1 scroll valuators), device by device, turned into
// notches without rounding. A scroll valuator is an absolute position that grows downward or
// rightward; each event carries its new value, and the distance since the last one divided by
// the device's increment (the distance of one notch) is the event's movement. Where the last
// position is not known (a device just seen, the pointer just back from another client's
// window, where the valuator went on moving), an event only sets it.
class ScrollValuators {
  public:
    struct Scroller {
        std::uint16_t valuator = 0;
        bool vertical = true;
        double increment = 1;  // the valuator's distance of one notch; negative when inverted
    };
    using Values = std::span<const std::pair<std::uint16_t, double>>;  // valuator, value

    // What a device's classes say: its scroll valuators, and where its valuators are.
    void describe(std::uint16_t device, const std::vector<Scroller>& scrollers, Values positions);
    void forget(std::uint16_t device) { devices_.erase(device); }
    bool knows(std::uint16_t device) const { return devices_.contains(device); }
    // Where the device's valuators are now, without a movement.
    void place(std::uint16_t device, Values positions);
    // What an event of the device with these valuator values moved, or nothing when it moved
    // no scroll valuator from a known position.
    std::optional<WheelMotion> move(std::uint16_t device, Values values);

  private:
    struct Track {
        Scroller scroller;
        std::optional<double> position;
    };

    std::map<std::uint16_t, std::vector<Track>> devices_;
};

}  // namespace corvel
