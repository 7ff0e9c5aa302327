// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Signal.h"

namespace corvel {

// The desktop's accessibility setting that asks programs to keep animation to a minimum.
class MotionPreferences {
  public:
    virtual ~MotionPreferences() = default;
    // False where the desktop has no such setting.
    virtual bool reduceMotion() const = 0;
    // Fires on the main thread after the setting changes.
    virtual Signal<>& changed() = 0;
};

}  // namespace corvel
