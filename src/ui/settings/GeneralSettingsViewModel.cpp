// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GeneralSettingsViewModel.h"

#include <algorithm>

#include "core/permissions/SetupReportText.h"
#include "ui/QtText.h"

namespace corvel {

GeneralSettingsViewModel::GeneralSettingsViewModel(const UiContext& context, ShowPage showPage,
                                                   QObject* parent)
    : ViewModel(context, parent), showPage_(std::move(showPage)) {}

QString GeneralSettingsViewModel::heroSentence() const {
    return text(isEnabled() ? "Make your everyday mouse feel right at home."
                            : "Your settings are saved. Resume whenever you're ready.");
}

QString GeneralSettingsViewModel::heroButtonText() const {
    return text(isEnabled() ? "Fine-tune scrolling" : "Resume Corvel");
}

GeneralSettingsViewModel::Attention GeneralSettingsViewModel::attention() const {
    if (!context().permissions.hasAccessibilityPermission.get()) return Attention::permission;
    auto current = state();
    if (current && current->isEnabled.get() && !current->isEventTapRunning.get()) {
        return Attention::service;
    }
    return Attention::none;
}

QString GeneralSettingsViewModel::attentionCard() const {
    switch (attention()) {
        case Attention::permission:
            return QStringLiteral("permission");
        case Attention::service:
            return QStringLiteral("service");
        case Attention::none:
            break;
    }
    return {};
}

QString GeneralSettingsViewModel::serviceProblem() const {
    auto current = state();
    if (current && current->runtimeMessage.get()) {
        return qstring(context().l10n.message(*current->runtimeMessage.get()));
    }
    const std::string problem =
        SetupReportText::firstProblem(context().permissions.setupReport.get(), context().l10n);
    if (!problem.empty()) return qstring(problem);
    return text(
        "The mouse service could not start. Check permissions and reopen Corvel if needed.");
}

QString GeneralSettingsViewModel::permissionProblem() const {
    const std::string problem =
        SetupReportText::firstProblem(context().permissions.setupReport.get(), context().l10n);
    return problem.empty() ? text("Accessibility access needed") : qstring(problem);
}

QString GeneralSettingsViewModel::connectedMice() const {
    auto current = state();
    if (!current) return QStringLiteral("0");
    const auto& devices = current->devices.get();
    const auto count = std::count_if(devices.begin(), devices.end(),
                                     [](const MouseDevice& device) { return !device.isApple(); });
    return QString::number(count);
}

QString GeneralSettingsViewModel::scrollFeel() const {
    auto current = state();
    const DeviceProfile& profile =
        current ? current->getActiveProfile() : DeviceProfile::defaults();
    return qstring(context().l10n.displayName(profile.scrollPreset));
}

QString GeneralSettingsViewModel::gestures() const {
    auto current = state();
    const DeviceProfile& profile =
        current ? current->getActiveProfile() : DeviceProfile::defaults();
    return text(profile.gesturesEnabled ? "On" : "Off");
}

void GeneralSettingsViewModel::heroAction() {
    auto current = state();
    if (!current) return;
    if (current->isEnabled.get()) {
        if (showPage_) showPage_(SettingsTab::scrolling);
    } else {
        current->isEnabled = true;
    }
}

void GeneralSettingsViewModel::openPage(const QString& tab) {
    if (auto known = settingsTabFromRawValue(tab.toStdString())) {
        if (showPage_) showPage_(*known);
    }
}

}  // namespace corvel
