// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/session/DesktopEntry.h"
#include "backends/session/WindowIdentity.h"
#include "platform/TrackedApplication.h"

namespace corvel {

// The installed applications' desktop entries, and which of them a window belongs to. The
// folders are read on first use and again when one of them changed (checked at each lookup,
// a few stat calls); an entry earlier on the search path hides one of the same id later on it.
class DesktopEntryIndex {
  public:
    // Reads the Flatpak application of a process (none when it is not sandboxed).
    using FlatpakLookup = std::function<std::string(std::int64_t pid)>;

    // `folders`: the "applications" folders, most important first. `languages`: preferred
    // languages in the entries' form ("es_ES", "es").
    DesktopEntryIndex(std::vector<std::filesystem::path> folders,
                      std::vector<std::string> languages, FlatpakLookup flatpakOf = {});

    // The session's: $XDG_DATA_HOME (else ~/.local/share) then $XDG_DATA_DIRS (else
    // /usr/local/share:/usr/share), each with "applications", and Flatpak's exports; languages
    // from LANGUAGE, LC_ALL, LC_MESSAGES and LANG; Flatpak ids from /proc.
    static DesktopEntryIndex forSession();
    static std::vector<std::filesystem::path> sessionFolders();
    static std::vector<std::string> sessionLanguages();
    // The Flatpak application a process runs in, from its control group ("app-flatpak-ID-N.scope"),
    // read under `procRoot`.
    static std::string flatpakIdOfProcess(std::int64_t pid,
                                          const std::filesystem::path& procRoot = "/proc");

    // The application the window belongs to: an installed entry's id, name and icon when one
    // matches (by the ids it names, its Flatpak, StartupWMClass, the entry's id or name or
    // program against its class), else its raw class or app id. None when the window named
    // nothing yet.
    std::optional<TrackedApplication> resolve(const WindowIdentity& window);

    // The entry with this id (without ".desktop"), after a refresh.
    const DesktopEntry* entry(std::string_view id);
    // Every application the menus show (neither hidden nor NoDisplay), after a refresh, by id.
    std::vector<TrackedApplication> installed();

  private:
    void refreshIfChanged();
    void scan();
    void scanFolder(const std::filesystem::path& root, const std::filesystem::path& folder,
                    const std::string& prefix);
    const DesktopEntry* match(const WindowIdentity& window, const std::string& flatpakId) const;
    const DesktopEntry* byId(std::string_view id) const;
    const DesktopEntry* byIdIgnoringCase(std::string_view id) const;
    const DesktopEntry* unique(const std::function<bool(const DesktopEntry&)>& test) const;

    std::vector<std::filesystem::path> folders_;
    std::vector<std::string> languages_;
    FlatpakLookup flatpakOf_;
    bool scanned_ = false;
    // Every folder read, with its modification time then.
    std::map<std::filesystem::path, std::filesystem::file_time_type> seen_;
    std::map<std::string, DesktopEntry, std::less<>> entries_;
};

}  // namespace corvel
