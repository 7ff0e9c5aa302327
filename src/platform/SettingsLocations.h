// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

// The places in the system's settings where the user grants what the program needs.
enum class SettingsLocation : std::uint8_t {
    accessibility,    // permission to observe and post input
    inputMonitoring,  // permission to read input
    loginItems,       // programs started at login
};

// What opening the login items shows, so that whatever offers to open them can say what opens.
enum class LoginItemsPlace : std::uint8_t {
    loginItemsSettings,   // the system settings' list of login items
    startupApplications,  // a desktop's startup applications (GNOME, Cinnamon, MATE)
    autostartSettings,    // a desktop's autostart settings (KDE Plasma, Xfce)
    autostartFolder,      // the folder of autostart entries, in the file manager
};

// Opens a settings location. The core asks for "the Accessibility settings"; the platform
// knows where that is.
class SettingsLocations {
  public:
    virtual ~SettingsLocations() = default;
    // False when nothing could be opened. A location the system does not recognise may still
    // open and show nothing; that is not reported.
    virtual bool open(SettingsLocation location) = 0;
    // What open(SettingsLocation::loginItems) shows.
    virtual LoginItemsPlace loginItemsPlace() const = 0;
};

}  // namespace corvel
