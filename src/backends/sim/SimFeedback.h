// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/Feedback.h"

namespace corvel {

// Records each haptic in order and counts beeps instead of performing them, so a caller can read
// back what was requested; nothing here resets the records.
class SimFeedback : public Feedback {
  public:
    struct Haptic {
        HapticPattern pattern;
        HapticTiming timing;
        friend bool operator==(const Haptic&, const Haptic&) = default;
    };

    void performHaptic(HapticPattern pattern, HapticTiming timing) override {
        haptics.push_back({pattern, timing});
    }
    void beep() override { ++beeps; }

    std::vector<Haptic> haptics;
    int beeps = 0;
};

}  // namespace corvel
