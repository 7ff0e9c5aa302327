#include "core/permissions/PermissionsManager.h"

namespace corvel {
namespace {

void assignIfChanged(Observable<bool>& property, bool answer) {
    if (property.get() != answer) property = answer;
}

}  // namespace

PermissionsManager::PermissionsManager(Accessibility& accessibility, Workspace& workspace)
    : accessibility_(accessibility), workspace_(workspace) {}

void PermissionsManager::checkAccessibilityPermission() {
    assignIfChanged(hasAccessibilityPermission, accessibility_.isTrusted(/*prompt=*/false));
}

void PermissionsManager::checkInputMonitoringPermission() {
    assignIfChanged(hasInputMonitoringPermission, accessibility_.preflightListenEventAccess());
}

void PermissionsManager::checkPermissions() {
    checkAccessibilityPermission();
    checkInputMonitoringPermission();
}

void PermissionsManager::openAccessibilitySettings() {
    (void)workspace_.openLocation(accessibilitySettingsLocation);
}

void PermissionsManager::openInputMonitoringSettings() {
    (void)workspace_.openLocation(inputMonitoringSettingsLocation);
}

}  // namespace corvel
