#include "core/permissions/PermissionsManager.h"

namespace corvel {
namespace {

void assignIfChanged(Observable<bool>& property, bool answer) {
    if (property.get() != answer) property = answer;
}

}  // namespace

PermissionsManager::PermissionsManager(Accessibility& accessibility, SettingsLocations& settings)
    : accessibility_(accessibility), settings_(settings) {}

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
    (void)settings_.open(SettingsLocation::accessibility);
}

void PermissionsManager::openInputMonitoringSettings() {
    (void)settings_.open(SettingsLocation::inputMonitoring);
}

}  // namespace corvel
