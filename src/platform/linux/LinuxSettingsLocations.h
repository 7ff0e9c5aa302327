#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/SettingsLocations.h"

namespace corvel {

// Where a Linux user grants what the program needs. There is no settings pane for device
// access: Accessibility and Input Monitoring open the page that explains the udev rule; Login
// Items opens the autostart folder.
class LinuxSettingsLocations : public SettingsLocations {
  public:
    // Hands a file URI to the desktop; false when nothing took it.
    using Opener = std::function<bool(const std::string& uri)>;

    LinuxSettingsLocations(std::filesystem::path permissionsPage,
                           std::filesystem::path autostartDirectory, Opener opener);

    bool open(SettingsLocation location) override;

    // The permissions page installed with the program's resources, or the source tree's copy
    // in a build that is not installed.
    static std::filesystem::path defaultPermissionsPage(const FileSystem& files);
    // Runs xdg-open with the URI as its one argument (no shell), without waiting for it.
    static bool openWithXdgOpen(const std::string& uri);
    // A file URI with every byte outside the unreserved set percent-encoded.
    static std::string fileUri(const std::filesystem::path& path);

  private:
    std::filesystem::path permissionsPage_;
    std::filesystem::path autostartDirectory_;
    Opener opener_;
};

}  // namespace corvel
