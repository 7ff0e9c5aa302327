// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "app/SettingsTab.h"

namespace corvel {

struct SimulatedUi;
class SettingsWindowController;

// A page of the settings window in one of the states worth a picture: the pictures and the
// render tests show each of them in every look. Every state starts from the first-run look
// (no permission, no mouse, no saved profile, the service on but not running).
struct PageState {
    SettingsTab tab;
    // Empty for the page as it first opens; otherwise part of the picture's name.
    const char* name;
    // Puts the world, and the page once it shows, into the state.
    std::function<void(SimulatedUi&, SettingsWindowController&)> apply;
    // A taller window for a state worth seeing whole; 0 keeps the window's usual size.
    int height = 0;

    // Every page as it first opens, in sidebar order, then the further states.
    static const std::vector<PageState>& all();

    // Resets the world to the first-run look, shows the page and applies the state; the window
    // grows to show the whole page and is ready to be grabbed afterwards.
    void show(SimulatedUi& world, SettingsWindowController& settings) const;

    // "settings-devices-light-en.png", "settings-devices-per-mouse-dark-es.png".
    QString fileName(const QString& look) const;
};

}  // namespace corvel
