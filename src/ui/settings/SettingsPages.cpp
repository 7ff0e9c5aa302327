// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsPages.h"

namespace corvel {

// Builds the page view models from one shared context and maps a tab to its model and to its QML
// file. SettingsViewModel uses both mappings for the same selected tab, so a new tab needs a case
// in each switch as well as a member. The pages given showPage may keep it but must not call it
// while being constructed: the window controller makes the view model it reaches only after them.
SettingsPages::SettingsPages(const UiContext& context, const ShowPage& showPage)
    : general(context, showPage),
      devices(context),
      scrolling(context),
      gestures(context),
      buttons(context, showPage),
      applications(context, showPage),
      preferences(context),
      permissions(context, showPage),
      about(context) {}

ViewModel& SettingsPages::of(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general:
            return general;
        case SettingsTab::devices:
            return devices;
        case SettingsTab::scrolling:
            return scrolling;
        case SettingsTab::gestures:
            return gestures;
        case SettingsTab::buttons:
            return buttons;
        case SettingsTab::applications:
            return applications;
        case SettingsTab::preferences:
            return preferences;
        case SettingsTab::permissions:
            return permissions;
        case SettingsTab::about:
            return about;
    }
    // Reached only by a value without a case above; a reference has to refer to some object, so
    // the general page is used.
    return general;
}

QString SettingsPages::viewFile(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general:
            return QStringLiteral("GeneralSettingsView.qml");
        case SettingsTab::devices:
            return QStringLiteral("DevicesSettingsView.qml");
        case SettingsTab::scrolling:
            return QStringLiteral("ScrollingSettingsView.qml");
        case SettingsTab::gestures:
            return QStringLiteral("GesturesSettingsView.qml");
        case SettingsTab::buttons:
            return QStringLiteral("ButtonsSettingsView.qml");
        case SettingsTab::applications:
            return QStringLiteral("ApplicationsSettingsView.qml");
        case SettingsTab::preferences:
            return QStringLiteral("PreferencesSettingsView.qml");
        case SettingsTab::permissions:
            return QStringLiteral("PermissionsView.qml");
        case SettingsTab::about:
            return QStringLiteral("AboutView.qml");
    }
    // Without a case the name is a null string, whereas of() still gives a model.
    return {};
}

}  // namespace corvel
