#include "ui/ActiveProfile.h"

#include <string>

namespace corvel {

const DeviceProfile& ActiveProfile::get() const {
    // Whoever holds the state keeps it alive after this lock is let go.
    const auto current = state_.lock();
    return current ? current->getActiveProfile() : DeviceProfile::defaults();
}

void ActiveProfile::edit(const std::function<bool(DeviceProfile&)>& change) const {
    const auto current = state_.lock();
    if (!current) return;
    DeviceProfile profile = current->getActiveProfile();
    if (!change(profile)) return;
    current->updateProfile(profile, current->activeDeviceID.get().value_or(std::string()));
}

}  // namespace corvel
