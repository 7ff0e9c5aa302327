// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/permissions/PermissionsManager.h"

#include <utility>

namespace corvel {
namespace {

void assignIfChanged(Observable<bool>& property, bool answer) {
    if (property.get() != answer) property = answer;
}

}  // namespace

PermissionsManager::PermissionsManager(Accessibility& accessibility, SettingsLocations& settings,
                                       SetupCheck* setup)
    : accessibility_(accessibility),
      settings_(settings),
      setup_(setup),
      self_(std::make_shared<PermissionsManager*>(this)) {}

PermissionsManager::~PermissionsManager() {
    *self_ = nullptr;
}

void PermissionsManager::checkAccessibilityPermission() {
    const bool answer = accessibility_.isTrusted(/*prompt=*/false);
    if (hasAccessibilityPermission.get() == answer) return;
    hasAccessibilityPermission = answer;
    checkSetup();  // what stood in the way (or now does) has changed
}

void PermissionsManager::checkInputMonitoringPermission() {
    const bool answer = accessibility_.preflightListenEventAccess();
    if (hasInputMonitoringPermission.get() == answer) return;
    hasInputMonitoringPermission = answer;
    checkSetup();
}

void PermissionsManager::checkPermissions() {
    checkAccessibilityPermission();
    checkInputMonitoringPermission();
}

void PermissionsManager::checkSetup() {
    if (setup_ == nullptr) return;
    if (checkingSetup.get()) {
        again_ = true;
        return;
    }
    checkingSetup = true;
    setup_->run([self = std::weak_ptr<PermissionsManager*>(self_)](SetupReport report) {
        const auto alive = self.lock();
        if (alive && *alive) (*alive)->reported(std::move(report));
    });
}

void PermissionsManager::reported(SetupReport report) {
    if (!(setupReport.get() == report)) setupReport = std::move(report);
    assignIfChanged(checkingSetup, false);
    if (std::exchange(again_, false)) checkSetup();
}

void PermissionsManager::openAccessibilitySettings() {
    (void)settings_.open(SettingsLocation::accessibility);
}

void PermissionsManager::openInputMonitoringSettings() {
    (void)settings_.open(SettingsLocation::inputMonitoring);
}

}  // namespace corvel
