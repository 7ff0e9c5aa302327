// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "app/SettingsTab.h"
#include "ui/UiContext.h"
#include "ui/settings/AboutViewModel.h"
#include "ui/settings/ApplicationsSettingsViewModel.h"
#include "ui/settings/ButtonsSettingsViewModel.h"
#include "ui/settings/DevicesSettingsViewModel.h"
#include "ui/settings/GeneralSettingsViewModel.h"
#include "ui/settings/GesturesSettingsViewModel.h"
#include "ui/settings/PermissionsViewModel.h"
#include "ui/settings/PreferencesSettingsViewModel.h"
#include "ui/settings/ScrollingSettingsViewModel.h"
#include "ui/settings/ShowPage.h"

namespace corvel {

// The view model of every page of the settings window, one typed member per tab, made together
// and kept together (they hold what a page keeps between visits). The pages that lead to other
// pages do it through `showPage`.
struct SettingsPages {
    SettingsPages(const UiContext& context, const ShowPage& showPage);
    SettingsPages(const SettingsPages&) = delete;
    SettingsPages& operator=(const SettingsPages&) = delete;

    GeneralSettingsViewModel general;
    DevicesSettingsViewModel devices;
    ScrollingSettingsViewModel scrolling;
    GesturesSettingsViewModel gestures;
    ButtonsSettingsViewModel buttons;
    ApplicationsSettingsViewModel applications;
    PreferencesSettingsViewModel preferences;
    PermissionsViewModel permissions;
    AboutViewModel about;

    // The view model of the page of `tab`.
    ViewModel& of(SettingsTab tab);
    // The QML file of the page of `tab`, in the interface's module ("ScrollingSettingsView.qml").
    static QString viewFile(SettingsTab tab);
};

}  // namespace corvel
