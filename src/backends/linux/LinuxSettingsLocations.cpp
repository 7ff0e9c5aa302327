// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxSettingsLocations.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace corvel {

namespace {

// Opens the place where the user manages programs started at login. The desktop's names are split
// and lowered, the table is walked in its order, and the finder says which of the matching
// programs is installed. open() launches that program and falls back to the autostart folder when
// there is none or the launch fails. loginItemsPlace() uses the same lookup without launching
// anything, so it names what open() would try first.
struct Candidate {
    std::string_view desktop;  // a name of XDG_CURRENT_DESKTOP, lower case
    std::string_view program;
    std::string_view argument;  // empty: none
    LoginItemsPlace place;
};

// In order of preference for each desktop. Plasma 6 names its programs without the 5 of
// Plasma 5; both open the Autostart page when given its module.
constexpr Candidate candidates[] = {
    {"gnome", "gnome-session-properties", "", LoginItemsPlace::startupApplications},
    {"gnome", "gnome-tweaks", "", LoginItemsPlace::startupApplications},
    {"unity", "gnome-session-properties", "", LoginItemsPlace::startupApplications},
    {"kde", "systemsettings", "kcm_autostart", LoginItemsPlace::autostartSettings},
    {"kde", "systemsettings5", "kcm_autostart", LoginItemsPlace::autostartSettings},
    {"kde", "kcmshell6", "kcm_autostart", LoginItemsPlace::autostartSettings},
    {"kde", "kcmshell5", "kcm_autostart", LoginItemsPlace::autostartSettings},
    {"x-cinnamon", "cinnamon-session-properties", "", LoginItemsPlace::startupApplications},
    {"mate", "mate-session-properties", "", LoginItemsPlace::startupApplications},
    {"xfce", "xfce4-session-settings", "", LoginItemsPlace::autostartSettings},
};

// "ubuntu:GNOME" gives "ubuntu" and "gnome". Empty parts, as in "a::b", are dropped, and an empty
// string gives an empty list, which matches no candidate.
std::vector<std::string> desktopNames(std::string_view currentDesktop) {
    std::vector<std::string> names;
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        // Without a colon the position is npos, and substr() then takes all that is left.
        std::string name(currentDesktop.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!name.empty()) names.push_back(std::move(name));
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return names;
}

}  // namespace

// The workspace is kept by reference and must outlive this object; the other arguments are owned.
LinuxSettingsLocations::LinuxSettingsLocations(Workspace& workspace,
                                               std::filesystem::path autostartDirectory,
                                               std::string currentDesktop, ProgramFinder find)
    : workspace_(workspace),
      autostartDirectory_(std::move(autostartDirectory)),
      currentDesktop_(std::move(currentDesktop)),
      find_(std::move(find)) {}

bool LinuxSettingsLocations::open(SettingsLocation location) {
    switch (location) {
        case SettingsLocation::accessibility:
        case SettingsLocation::inputMonitoring:
            // The program shows its own guide; there is nothing of the desktop's to open.
            return false;
        case SettingsLocation::loginItems:
            // Looked for again each time: the program may have been installed meanwhile.
            if (const auto settings = startupSettings(currentDesktop_, find_)) {
                // Only the first program found is tried. If it does not start, the folder is
                // opened rather than the next candidate.
                if (workspace_.launchProcess(settings->program, settings->arguments).ok()) {
                    return true;
                }
            }
            return openAutostartFolder();
    }
    // Reached only by a value outside the cases above.
    return false;
}

// Searches at each call as open() does, so the answer can change when a program is installed or
// removed.
LoginItemsPlace LinuxSettingsLocations::loginItemsPlace() const {
    const auto settings = startupSettings(currentDesktop_, find_);
    return settings ? settings->place : LoginItemsPlace::autostartFolder;
}

bool LinuxSettingsLocations::openAutostartFolder() {
    // The folder may not exist before the first registration; show it all the same.
    std::error_code ignored;
    // A failure is ignored here because the result that counts is that of opening the folder. A
    // folder that already exists is no error.
    std::filesystem::create_directories(autostartDirectory_, ignored);
    return workspace_.openLocation(fileUri(autostartDirectory_));
}

// The table's order decides, not the order of the desktop's names. With "ubuntu:GNOME" and only
// gnome-tweaks installed, the first row matches the desktop but finds no program, and the second
// row is returned with no arguments.
std::optional<LinuxSettingsLocations::StartupSettings> LinuxSettingsLocations::startupSettings(
    std::string_view currentDesktop, const ProgramFinder& find) {
    const auto names = desktopNames(currentDesktop);
    for (const Candidate& candidate : candidates) {
        if (std::find(names.begin(), names.end(), candidate.desktop) == names.end()) continue;
        if (auto program = find(candidate.program)) {
            StartupSettings settings{candidate.place, std::move(*program), {}};
            // An empty argument must not be added, or the program would be started with an empty
            // string as its first argument.
            if (!candidate.argument.empty()) {
                settings.arguments.emplace_back(candidate.argument);
            }
            return settings;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LinuxSettingsLocations::findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    // The default applies only when PATH is unset. A PATH that is set but empty is one empty
    // entry, which is skipped, so nothing is found.
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry is the current folder, which is no place to look for a desktop's tool.
        if (!folder.empty()) {
            const std::string candidate = std::string(folder) + '/' + std::string(name);
            std::error_code error;
            // Folders often carry the execute bit as well, so access() alone would accept a folder
            // of that name. Links are followed by both tests.
            if (std::filesystem::is_regular_file(candidate, error) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        // Tested after the folder has been tried, so the last entry, which has no colon behind it,
        // is searched too.
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

std::string LinuxSettingsLocations::fileUri(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path.string()) {
        // Without the cast a byte above 0x7F could be negative, which is invalid for isalnum() and
        // would give a negative index below.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            // High four bits first, then the low four. A space is 0x20 and becomes %20; "é" in
            // UTF-8 is the bytes C3 A9 and becomes %C3%A9.
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}

}  // namespace corvel
