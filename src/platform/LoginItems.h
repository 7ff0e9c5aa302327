// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

namespace corvel {

// The system's registration of this application as a login item.
class LoginItems {
  public:
    // Values of status(), as the system reports them.
    static constexpr int notRegistered = 0;
    static constexpr int enabled = 1;
    static constexpr int requiresApproval = 2;
    static constexpr int notFound = 3;

    virtual ~LoginItems() = default;
    virtual int status() const = 0;
    // A failure carries the system's localised description of the error.
    virtual Status registerItem() = 0;
    virtual Status unregisterItem() = 0;
};

}  // namespace corvel
