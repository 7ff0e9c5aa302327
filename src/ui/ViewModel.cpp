#include "ui/ViewModel.h"

namespace corvel {

ViewModel::ViewModel(const UiContext& context, QObject* parent)
    : QObject(parent), context_(context), state_(context.state) {
    auto forward = [this](const auto&) { notify(); };
    if (auto current = context.state.lock()) {
        subscriptions_.push_back(current->objectDidChange.subscribe([this] { notify(); }));
    }
    subscriptions_.push_back(
        context.permissions.hasAccessibilityPermission.subscribeStored(forward));
    subscriptions_.push_back(
        context.permissions.hasInputMonitoringPermission.subscribeStored(forward));
    subscriptions_.push_back(context.language.choice.subscribeStored(forward));
    subscriptions_.push_back(context.appearance.choice.subscribeStored(forward));
}

ViewModel::~ViewModel() = default;

void ViewModel::notify() {
    stateDidChange();
    Q_EMIT changed();
}

QString ViewModel::text(std::string_view key) const {
    return QString::fromStdString(context_.l10n.text(key));
}

void ViewModel::editActiveProfile(const std::function<void(DeviceProfile&)>& edit) {
    auto current = state();
    if (!current) return;
    DeviceProfile profile = current->getActiveProfile();
    edit(profile);
    current->updateProfile(profile, current->activeDeviceID.get().value_or(std::string()));
}

}  // namespace corvel
