// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ViewModel.h"

namespace corvel {

ViewModel::ViewModel(const UiContext& context, QObject* parent)
    : WatchedObject(parent),
      context_(context),
      state_(context.state),
      activeProfile_(context.state) {
    auto forward = [this](const auto&) { observedChange(); };
    if (auto current = context.state.lock()) {
        subscriptions_.push_back(current->objectDidChange.subscribe([this] { observedChange(); }));
    }
    subscriptions_.push_back(
        context.permissions.hasAccessibilityPermission.subscribeStored(forward));
    subscriptions_.push_back(
        context.permissions.hasInputMonitoringPermission.subscribeStored(forward));
    subscriptions_.push_back(context.permissions.setupReport.subscribeStored(forward));
    subscriptions_.push_back(context.permissions.checkingSetup.subscribeStored(forward));
    subscriptions_.push_back(context.language.choice.subscribeStored(forward));
    subscriptions_.push_back(context.appearance.choice.subscribeStored(forward));
}

ViewModel::~ViewModel() = default;

void ViewModel::observedChange() {
    stateDidChange();
    notifyChanges();
}

bool ViewModel::stateFlag(Observable<bool> AppState::*flag) const {
    auto current = state();
    return current && ((*current).*flag).get();
}

void ViewModel::setStateFlag(Observable<bool> AppState::*flag, bool on) {
    if (auto current = state()) (*current).*flag = on;
}

bool ViewModel::isEnabled() const {
    return stateFlag(&AppState::isEnabled);
}

void ViewModel::setEnabled(bool enabled) {
    setStateFlag(&AppState::isEnabled, enabled);
}

bool ViewModel::serviceActive() const {
    return stateFlag(&AppState::isEnabled) && stateFlag(&AppState::isEventTapRunning);
}

QString ViewModel::runtimeStatus() const {
    auto current = state();
    return current ? QString::fromStdString(current->runtimeStatus()) : text("Setup needed");
}

QString ViewModel::text(std::string_view key) const {
    return QString::fromStdString(context_.l10n.text(key));
}

void ViewModel::editActiveProfile(const std::function<void(DeviceProfile&)>& edit) {
    activeProfile_.edit([&edit](DeviceProfile& profile) {
        edit(profile);
        return true;
    });
}

}  // namespace corvel
