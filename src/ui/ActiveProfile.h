// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "models/AppState.h"
#include "models/DeviceProfile.h"

namespace corvel {

// The profile the interface edits, read and edited the one way every control of the interface
// does it: read it, change what the control changes, and store the whole profile for the
// selected mouse, or as the shared profile when none is selected, or in the rule of the
// application whose own settings the pages edit (one notification, one save). Where no
// application's settings are being edited, that is the profile in force outside applications
// with rules. The state is held weakly: once it is gone the defaults are read and edits do
// nothing.
class ActiveProfile {
  public:
    explicit ActiveProfile(std::weak_ptr<AppState> state) : state_(std::move(state)) {}

    // The profile itself, not a copy.
    const DeviceProfile& get() const;
    // `change` answers whether it changed the profile; when it did not, nothing is stored.
    void edit(const std::function<bool(DeviceProfile&)>& change) const;

  private:
    std::weak_ptr<AppState> state_;
};

}  // namespace corvel
