// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/SetupReport.h"
#include "platform/Wording.h"

class QQuickWindow;

namespace corvel {

class QuickControlsPopover;
struct SimulatedUi;

// Renders the settings window on every page in each of its states (PageState), the quick
// controls in theirs and every shared component, in light and dark and in English and Spanish,
// to PNG files named after what they show ("settings-general-dark-es.png",
// "settings-devices-per-mouse-light-en.png", "quick-controls-paused-light-en.png",
// "component-SettingsCard-light-en.png"), the window at its minimum size with and without a tray
// ("settings-minimum-size-no-tray-dark-es.png"), in a narrow tile with its sidebar folded
// ("settings-narrow-light-en.png", 640 × 720), and the tray icon on a light and a dark panel
// ("tray-icon-dark-panel.png"). Needs a running QApplication; offscreen works.
class Screenshots {
  public:
    static constexpr const char* components[] = {"SettingsPage",      "SettingsCard",
                                                 "SettingsToggleRow", "SettingsChip",
                                                 "SettingsStatTile",  "CorvelLogo"};

    // The pictured states of the quick controls: service active (in Balanced, the default, then
    // in the two other feels), paused, Accessibility missing; per-mouse profiles without and
    // with a selected mouse; the application used before them with a rule of its own; and with
    // the mouse menu open.
    static constexpr const char* quickControlsStates[] = {"active", "precise",     "fluid",
                                                          "paused", "setup",       "choose-mouse",
                                                          "mouse",  "application", "menu"};

    // Puts the world in one of those states and shows the popover in it, ready to be grabbed;
    // null when the popover cannot be created.
    static QQuickWindow* showQuickControls(SimulatedUi& world, QuickControlsPopover& popover,
                                           std::string_view state);

    // The files written, or an empty list with `error` set when the folder cannot be made or a
    // picture cannot be rendered or saved. In a desktop's wording the window of the permissions
    // guide is pictured too ("permissions-guide-light-en.png"). With `setupStates` (named
    // reports of the platform's setup check) the first is what every page shows, and the
    // Permissions page and the Overview are pictured in each
    // ("settings-permissions-setup-no-systemd-dark-es.png").
    static QStringList renderAll(
        const QString& directory, QString* error = nullptr, Wording wording = Wording::standard,
        const std::vector<std::pair<std::string, SetupReport>>& setupStates = {});
};

}  // namespace corvel
