// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsViewModel.h"

#include <QVariantMap>

#include "ui/QtText.h"

namespace corvel {

SettingsViewModel::SettingsViewModel(const UiContext& context, SettingsPages& pages,
                                     QObject* parent)
    : ViewModel(context, parent), pages_(pages) {}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::select(SettingsTab tab, bool animated) {
    selected_ = tab;
    animates_ = animated;
    notifyChanges();
}

void SettingsViewModel::showPage(SettingsTab tab) {
    select(tab, !context().services.motion.reduceMotion());
}

void SettingsViewModel::selectTab(const QString& rawValue) {
    if (auto tab = settingsTabFromRawValue(rawValue.toStdString())) selectPage(*tab);
}

void SettingsViewModel::appeared() {
    // The input-monitoring answer is stored only when it differs, like every refresh.
    context().permissions.checkAccessibilityPermission();
    context().permissions.checkInputMonitoringPermission();
}

QString SettingsViewModel::selectedTab() const {
    return qstring(rawValue(selected_));
}

QVariantList SettingsViewModel::tabs() const {
    QVariantList list;
    for (const auto& tab : settingsTabs) {
        list.append(QVariantMap{{QStringLiteral("raw"), qstring(tab.rawValue)},
                                {QStringLiteral("title"), text(tab.title)},
                                {QStringLiteral("symbol"), qstring(tab.symbol)},
                                {QStringLiteral("section"), static_cast<int>(tab.section)}});
    }
    return list;
}

QStringList SettingsViewModel::sections() const {
    QStringList list;
    for (auto heading : settingsSections)
        list.append(text(heading));
    return list;
}

bool SettingsViewModel::permissionNeeded() const {
    return !context().permissions.hasAccessibilityPermission.get();
}

QString SettingsViewModel::trayMissingText() const {
    if (minimises_)
        return text("This desktop shows no tray icon: closing this window minimises it.");
    return text(
        "This desktop shows no tray icon: closing this window hides it. Start Corvel again to "
        "bring it back.");
}

QString SettingsViewModel::quitLabel() const {
    return text("Quit Corvel");
}

void SettingsViewModel::setTrayMissing(std::function<void()> quit, bool minimises) {
    quit_ = std::move(quit);
    minimises_ = minimises;
    notifyChanges();
}

void SettingsViewModel::quit() {
    if (quit_) quit_();
}

QString SettingsViewModel::switchLabel() const {
    return text(isEnabled() ? "Corvel enabled" : "Corvel paused");
}

}  // namespace corvel
