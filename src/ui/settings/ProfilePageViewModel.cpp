#include "ui/settings/ProfilePageViewModel.h"

#include <cmath>

#include "models/ScrollPreset.h"
#include "ui/QtText.h"

namespace corvel {

QString ProfilePageViewModel::profileTargetName() const {
    auto current = state();
    return current ? qstring(current->profileTargetName()) : text("Default mouse profile");
}

bool ProfilePageViewModel::sharedProfile() const {
    auto current = state();
    return !current || current->applyToAllNonAppleMice.get();
}

DeviceProfile ProfilePageViewModel::profile() const {
    auto current = state();
    return current ? current->getActiveProfile() : DeviceProfile::defaults();
}

QString ProfilePageViewModel::format(std::string_view key,
                                     std::initializer_list<FormatArg> args) const {
    return qstring(context().l10n.format(key, args));
}

void ProfilePageViewModel::editClamped(double DeviceProfile::*field, DeviceProfile::Range range,
                                       double value) {
    const double clamped = range.clamp(value);
    editActiveProfile([field, clamped](DeviceProfile& p) { p.*field = clamped; });
}

void ProfilePageViewModel::selectPreset(int index) {
    const auto& cases = allCases<ScrollPreset>();
    if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) return;
    const ScrollPreset preset = cases[static_cast<std::size_t>(index)].value;
    editActiveProfile([preset](DeviceProfile& p) { p.scrollPreset = preset; });
}

QString ProfilePageViewModel::percentText(double fraction) {
    return QString::number(truncated(fraction, 100.0)) + QLatin1Char('%');
}

long long ProfilePageViewModel::truncated(double value, double scale) {
    return static_cast<long long>(std::floor(value * scale + 1e-9));
}

}  // namespace corvel
