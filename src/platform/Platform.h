// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformServices.h"

namespace corvel {

// One back end: owns every platform service and the main loop. Each back end has one
// factory, makePlatform() in its own namespace, and the build picks the back end a program
// links; nothing else knows which platform runs.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual PlatformServices services() = 0;
    // Runs the main loop until quit() (or the platform's own end); returns the exit status.
    virtual int run() = 0;
    virtual void quit() = 0;
};

}  // namespace corvel
