#pragma once

#include <cstdint>

namespace corvel {

// The places in the system's settings where the user grants what the program needs.
enum class SettingsLocation : std::uint8_t {
    accessibility,    // permission to observe and post input
    inputMonitoring,  // permission to read input
    loginItems,       // programs started at login
};

// Opens a settings location. The core asks for "the Accessibility settings"; the platform
// knows where that is.
class SettingsLocations {
  public:
    virtual ~SettingsLocations() = default;
    // False when nothing could be opened. A location the system does not recognise may still
    // open and show nothing; that is not reported.
    virtual bool open(SettingsLocation location) = 0;
};

}  // namespace corvel
