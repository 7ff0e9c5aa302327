// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/persistence/SettingsExport.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"

namespace corvel {

class AppAppearance;
class AppLanguage;
class AppState;

// Export and import of every setting, on the live objects: the central state, the language and
// the appearance. The Preferences page, `corvel --export` / `--import` and the session's
// control service all come here, in the running program or (with no program running) on a
// world of their own over the same files.
//
// An import is all or nothing. The file is read and checked whole first (SettingsExport), and a
// file that is refused changes nothing. One that is accepted replaces the settings together:
// first the settings as they were are kept beside the settings file (settings.json.before-import,
// in the export's format, so importing it puts them back), then the central state takes the new
// ones (one save) and the language and appearance follow. Every view observing them shows the
// imported values at once.
//
// Main loop only. Failures come back as a Status whose message names the file and what is
// wrong, in the user's words.
class SettingsTransfer {
  public:
    // Beside the settings file: what the settings were before the last import.
    static constexpr std::string_view keptSuffix = ".before-import";
    // Far more than any settings file (a rule with its profile is about 2 KB): a file chosen by
    // mistake, or a device that never ends, is refused before it fills the memory.
    static constexpr std::size_t maxImportBytes = std::size_t{16} << 20;

    SettingsTransfer(AppState& state, AppLanguage& language, AppAppearance& appearance,
                     FileSystem& files);

    // Everything as an export now.
    SettingsExport current() const;
    // Writes `current()` to `path`, replacing it atomically.
    Status exportTo(const std::filesystem::path& path);
    // Reads `path` and, when it is accepted, puts it in force.
    Status importFrom(const std::filesystem::path& path);

    // Where the settings before an import are kept; none without a settings folder.
    std::optional<std::filesystem::path> keptLocation() const;

  private:
    AppState& state_;
    AppLanguage& language_;
    AppAppearance& appearance_;
    FileSystem& files_;
};

}  // namespace corvel
