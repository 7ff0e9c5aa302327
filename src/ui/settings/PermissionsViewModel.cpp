#include "ui/settings/PermissionsViewModel.h"

#include "ui/QtText.h"
#include "ui/settings/SettingsNavigation.h"

namespace corvel {

PermissionsViewModel::PermissionsViewModel(const UiContext& context, QObject* parent)
    : ViewModel(context, parent) {}

bool PermissionsViewModel::accessibilityGranted() const {
    return context().permissions.hasAccessibilityPermission.get();
}

bool PermissionsViewModel::inputMonitoringGranted() const {
    return context().permissions.hasInputMonitoringPermission.get();
}

bool PermissionsViewModel::serviceRunning() const {
    auto current = state();
    return current && current->isEventTapRunning.get();
}

void PermissionsViewModel::appeared() {
    context().permissions.checkPermissions();
}

void PermissionsViewModel::checkAgain() {
    context().permissions.checkPermissions();
}

void PermissionsViewModel::openAccessibilitySettings() {
    context().permissions.openAccessibilitySettings();
}

void PermissionsViewModel::openInputMonitoringSettings() {
    context().permissions.openInputMonitoringSettings();
}

void PermissionsViewModel::tryScrolling() {
    navigateToSettings(context().services.notifications, SettingsTab::scrolling);
}

}  // namespace corvel
