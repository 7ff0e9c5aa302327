// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/SetupReport.h"

namespace corvel {

// Finds what stands between the user and a working program, on a platform where the user sets
// it up by hand (a helper of the system, kernel modules, the session): every check in order,
// with the fix of each that fails. Where the system's own settings hold everything there is
// nothing to check and the report is empty.
class SetupCheck {
  public:
    using Done = std::function<void(SetupReport)>;

    virtual ~SetupCheck() = default;

    // Runs every check without holding up the caller's loop; `done` runs on that loop with the
    // report, at once or on a later turn.
    virtual void run(Done done) = 0;
};

}  // namespace corvel
