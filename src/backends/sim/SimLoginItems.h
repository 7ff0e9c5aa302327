// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/LoginItems.h"

namespace corvel {

// Login-item registration with a scripted status and scripted failures. A successful
// register/unregister moves the status the way the system would.
class SimLoginItems : public LoginItems {
  public:
    int status() const override { return status_; }
    Status registerItem() override;
    Status unregisterItem() override;

    void setStatus(int status) { status_ = status; }
    // The status a successful registration leads to (enabled, or requiresApproval).
    int statusAfterRegister = LoginItems::enabled;
    // When set, the next calls fail with this localised description.
    std::optional<std::string> registerError;
    std::optional<std::string> unregisterError;

    int registerCalls = 0;
    int unregisterCalls = 0;

  private:
    int status_ = LoginItems::notRegistered;
};

}  // namespace corvel
