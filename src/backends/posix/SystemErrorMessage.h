// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UserMessage.h"

namespace corvel {

// The reason a system call failed (an errno value), for the user: the reasons a file of the
// user's can run into in words the interface translates (their keys are the C library's own
// English, so the log reads as it always has), any other as the system writes it.
UserMessage systemErrorMessage(int errorNumber);

}  // namespace corvel
