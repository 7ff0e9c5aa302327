// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Signal.h"

namespace corvel {

// The system's permissions to observe and synthesise input.
class Accessibility {
  public:
    virtual ~Accessibility() = default;
    // Whether the process is trusted to control the computer. With `prompt` the system shows
    // its permission dialog when it is not; the answer is the current one either way.
    virtual bool isTrusted(bool prompt) = 0;
    // Whether the process may listen to input events. Never shows a dialog.
    virtual bool preflightListenEventAccess() = 0;

    // Emitted when the platform learns that an answer may have changed, so that the program
    // asks again at once instead of at its next poll. A platform that learns nothing of the
    // kind never emits it.
    Signal<> answersChanged;
};

}  // namespace corvel
