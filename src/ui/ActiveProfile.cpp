// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ActiveProfile.h"

#include <string>

namespace corvel {

const DeviceProfile& ActiveProfile::get() const {
    // Whoever holds the state keeps it alive after this lock is let go.
    const auto current = state_.lock();
    return current ? current->editedProfile() : DeviceProfile::defaults();
}

void ActiveProfile::edit(const std::function<bool(DeviceProfile&)>& change) const {
    const auto current = state_.lock();
    if (!current) return;
    DeviceProfile profile = current->editedProfile();
    if (!change(profile)) return;
    current->updateEditedProfile(profile);
}

}  // namespace corvel
