// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DevicesSettingsViewModel.h"

#include <cstdio>

#include "core/permissions/SetupReportText.h"
#include "ui/QtText.h"

namespace corvel {

DevicesSettingsViewModel::DevicesSettingsViewModel(const UiContext& context, QObject* parent)
    : ViewModel(context, parent) {
    rebuildRows();
}

bool DevicesSettingsViewModel::sharedProfile() const {
    return stateFlag(&AppState::applyToAllNonAppleMice);
}

void DevicesSettingsViewModel::setSharedProfile(bool shared) {
    setStateFlag(&AppState::applyToAllNonAppleMice, shared);
}

void DevicesSettingsViewModel::useProfile(const QString& deviceID) {
    if (auto current = state()) current->activeDeviceID = deviceID.toStdString();
}

QString DevicesSettingsViewModel::emptyAdvice() const {
    // A mouse that is plugged in but cannot be opened is a setup problem, not a flat battery.
    const std::string problem =
        SetupReportText::firstProblem(context().permissions.setupReport.get(), context().l10n);
    if (problem.empty())
        return text("If it is already connected, check its power and reconnect it.");
    return qstring(problem) + QLatin1Char(' ') + text("The Permissions page shows how to fix it.");
}

std::string DevicesSettingsViewModel::hexID(std::int64_t value) {
    // As printf's %X reads its argument: the low 32 bits, unsigned.
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}

void DevicesSettingsViewModel::stateDidChange() {
    rebuildRows();
}

void DevicesSettingsViewModel::rebuildRows() {
    std::vector<DeviceRowsModel::Row> rows;
    auto current = state();
    if (!current) {
        devices_.setRows(std::move(rows));
        return;
    }
    const bool shared = current->applyToAllNonAppleMice.get();
    const auto& activeID = current->activeDeviceID.get();
    const auto& profiles = current->deviceProfiles.get();
    const auto& lastUsed = current->lastUsedDeviceID.get();
    for (const MouseDevice& device : current->devices.get()) {
        const bool active = activeID && *activeID == device.id;
        DeviceRowsModel::Row row;
        row.id = qstring(device.id);
        // Device names and transports are shown as the system reports them.
        row.name = qstring(device.name);
        row.subtitle = qstring(device.connectionType) +
                       text(device.isApple() ? " · Apple device" : " · Connected");
        row.chipText =
            text(shared ? "Shared profile" : (active ? "Selected profile" : "Available"));
        row.chipActive = active;
        row.profileNote = text(profiles.contains(device.id) ? "Custom settings saved"
                                                            : "No separate profile saved");
        row.showsButton = !shared;
        row.buttonText = text(active ? "Selected" : "Use this profile");
        row.buttonEnabled = !active;
        row.details = qstring(context().l10n.format(
            "Vendor %@ · Product %@", {hexID(device.vendorID), hexID(device.productID)}));
        row.inUse = lastUsed && *lastUsed == device.id;
        rows.push_back(std::move(row));
    }
    devices_.setRows(std::move(rows));
}

}  // namespace corvel
