// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/AppSettings.h"

namespace corvel {

// Where the central state keeps its persistent part. Neither operation reports failure to the
// caller: a store that cannot read yields the defaults, and problems are its own to report.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored settings, or the defaults when there are none or they cannot be read.
    virtual AppSettings loadSettings() = 0;
    // Writes the whole record: at once, or soon after when the store gathers quick
    // successions of saves (nothing saved is lost).
    virtual void saveSettings(const AppSettings& settings) = 0;
};

}  // namespace corvel
