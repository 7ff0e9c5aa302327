// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvel {

// The one folder where the desktop program keeps what it writes for its user: the settings
// file, the preferences of its windows and the desktop actions the user overrides. It is
// $XDG_CONFIG_HOME/corvel (else ~/.config/corvel): these are the user's choices, not data the
// program gathers, and the lower-case name is the program's own.
//
// Earlier versions split them across ~/.local/share/Corvel (the settings file, or under
// $XDG_DATA_HOME) and ~/.config/Corvel (the window preferences, as Corvel.conf).
// migrateLegacyFolders() moves what those hold into the one folder, once: a moved folder is
// removed when empty, so the next start finds nothing to move.
class XdgSettingsFolder {
  public:
    // The file the window and appearance preferences are kept in (QSettings' INI format, the
    // format of the legacy Corvel.conf).
    static constexpr const char* preferencesFileName = "preferences.conf";

    XdgSettingsFolder(std::filesystem::path folder, std::vector<std::filesystem::path> legacy);

    // From $XDG_CONFIG_HOME, $XDG_DATA_HOME and $HOME (a relative XDG path is ignored, as the
    // specification says); none without a home or a config home.
    static std::optional<XdgSettingsFolder> fromEnvironment();

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::filesystem::path>& legacyFolders() const { return legacy_; }

    // Moves every entry of every legacy folder into the folder; returns what it did, one line
    // each, for the log. A name the folder already holds with the same bytes is dropped from
    // the legacy folder; with other bytes, the legacy entry is kept beside it under the next
    // free name "<name>.migrated" (then "-2", "-3", ...), never over it. An entry that cannot
    // be moved stays where it is and is reported.
    std::vector<std::string> migrateLegacyFolders() const;

  private:
    void migrateFolder(const std::filesystem::path& legacy, std::vector<std::string>& report) const;

    std::filesystem::path folder_;
    std::vector<std::filesystem::path> legacy_;
};

}  // namespace corvel
