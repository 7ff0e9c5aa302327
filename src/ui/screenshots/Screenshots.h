#pragma once

#include <QString>
#include <QStringList>

namespace corvel {

// Renders the settings window on every page in each of its states (PageState) and every shared
// component, in light and dark and in English and Spanish, to PNG files named after what they
// show ("settings-general-dark-es.png", "settings-devices-per-mouse-light-en.png",
// "component-SettingsCard-light-en.png"). Needs a running QApplication; offscreen works.
class Screenshots {
  public:
    static constexpr const char* components[] = {"SettingsPage",      "SettingsCard",
                                                 "SettingsToggleRow", "SettingsChip",
                                                 "SettingsStatTile",  "CorvelLogo"};

    // The files written, or an empty list with `error` set when the folder cannot be made or a
    // picture cannot be rendered or saved.
    static QStringList renderAll(const QString& directory, QString* error = nullptr);
};

}  // namespace corvel
