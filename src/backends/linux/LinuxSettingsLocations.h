// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsLocations.h"
#include "platform/Workspace.h"

namespace corvel {

// Where a Linux user grants what the program needs. No desktop has a settings page for input
// access: the program shows its own guide instead (PermissionGuide), so Accessibility and Input
// Monitoring open nothing here. The login items open what the desktop calls its startup
// applications when one of its programs for them is installed, else the autostart folder.
class LinuxSettingsLocations : public SettingsLocations {
  public:
    // A desktop's own program for its startup applications: what it shows and how to start it.
    struct StartupSettings {
        LoginItemsPlace place;
        std::string program;  // found on the PATH
        std::vector<std::string> arguments;

        friend bool operator==(const StartupSettings&, const StartupSettings&) = default;
    };

    // The path of an installed program of that name; none when it is not installed.
    using ProgramFinder = std::function<std::optional<std::string>(std::string_view name)>;

    // `currentDesktop` as XDG_CURRENT_DESKTOP gives it ("ubuntu:GNOME", "KDE").
    LinuxSettingsLocations(Workspace& workspace, std::filesystem::path autostartDirectory,
                           std::string currentDesktop, ProgramFinder find = findOnPath);

    bool open(SettingsLocation location) override;
    LoginItemsPlace loginItemsPlace() const override;

    // The first installed program of the desktop's for its startup applications (GNOME's
    // Startup Applications, then GNOME Tweaks; Plasma's Autostart page; Cinnamon's, MATE's and
    // Xfce's own); none on another desktop or when none is installed.
    static std::optional<StartupSettings> startupSettings(std::string_view currentDesktop,
                                                          const ProgramFinder& find);
    // An executable of that name in a folder of $PATH.
    static std::optional<std::string> findOnPath(std::string_view name);
    // A file URI with every byte outside the unreserved set percent-encoded.
    static std::string fileUri(const std::filesystem::path& path);

  private:
    bool openAutostartFolder();

    Workspace& workspace_;
    std::filesystem::path autostartDirectory_;
    std::string currentDesktop_;
    ProgramFinder find_;
};

}  // namespace corvel
