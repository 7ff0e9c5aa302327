#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace corvel {

struct SimulatedUi;
class SettingsWindowController;

// Renders the settings window on every page and every shared component, in light and dark and
// in English and Spanish, to PNG files named after what they show ("settings-general-dark-es.png",
// "component-SettingsCard-light-en.png"). Needs a running QApplication; offscreen works.
class Screenshots {
  public:
    static constexpr const char* components[] = {"SettingsPage",      "SettingsCard",
                                                 "SettingsToggleRow", "SettingsChip",
                                                 "SettingsStatTile",  "CorvelLogo"};

    // A page in one of its main states, shown whole in a tall window
    // ("settings-buttons-recording-light-en.png").
    struct PageState {
        const char* name;
        const char* tab;  // raw value of the page
    };
    static constexpr PageState pageStates[] = {
        {"scrolling-paused", "scrolling"},     {"buttons-recording", "buttons"},
        {"gestures-pan-tuning", "gestures"},   {"gestures-no-buttons", "gestures"},
        {"gestures-off", "gestures"},
    };
    static constexpr int pageStateHeight = 1600;

    // Sets a fresh world up as `state` says and shows the window on its page; null when the
    // window cannot be made.
    static QQuickWindow* showPageState(const PageState& state, SimulatedUi& world,
                                       SettingsWindowController& settings);

    // The files written, or an empty list with `error` set when the folder cannot be made or a
    // picture cannot be rendered or saved.
    static QStringList renderAll(const QString& directory, QString* error = nullptr);
};

}  // namespace corvel
