// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Feedback.h"

namespace corvel {

// The desktop's beep. Mice and ordinary desktops have no haptic actuator, so haptics do nothing.
class QtFeedback : public Feedback {
  public:
    void performHaptic(HapticPattern pattern, HapticTiming timing) override;
    void beep() override;
};

}  // namespace corvel
