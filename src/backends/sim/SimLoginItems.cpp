// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimLoginItems.h"

namespace corvel {

// Counts each call before checking for a scripted error, so failed attempts count too; a failure
// leaves the status as it was, and success moves it.
Status SimLoginItems::registerItem() {
    ++registerCalls;
    if (registerError) return Status::failure(*registerError);
    status_ = statusAfterRegister;
    return Status::success();
}

Status SimLoginItems::unregisterItem() {
    ++unregisterCalls;
    if (unregisterError) return Status::failure(*unregisterError);
    status_ = LoginItems::notRegistered;
    return Status::success();
}

}  // namespace corvel
