// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

enum class HapticPattern : std::uint8_t {
    generic = 0,
    alignment = 1,
    levelChange = 2,
};

// When the feedback is played relative to the screen update.
enum class HapticTiming : std::uint8_t {
    defaultTiming = 0,
    now = 1,
    drawCompleted = 2,
};

// Physical and audible feedback.
class Feedback {
  public:
    virtual ~Feedback() = default;
    // Played on hardware that can (a force-touch trackpad); elsewhere nothing happens.
    virtual void performHaptic(HapticPattern pattern, HapticTiming timing) = 0;
    virtual void beep() = 0;
};

}  // namespace corvel
