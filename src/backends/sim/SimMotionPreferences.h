// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MotionPreferences.h"

namespace corvel {

// Holds a scripted reduce-motion flag and signals its changes.
class SimMotionPreferences : public MotionPreferences {
  public:
    bool reduceMotion() const override { return reduce_; }
    Signal<>& changed() override { return changed_; }

    void setReduceMotion(bool reduce) {
        reduce_ = reduce;
        // Emitted after the flag is stored, so a listener reads the new value; setting the same
        // value emits too.
        changed_.emit();
    }

  private:
    bool reduce_ = false;
    Signal<> changed_;
};

}  // namespace corvel
