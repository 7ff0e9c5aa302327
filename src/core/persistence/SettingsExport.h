// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/localization/LanguageChoice.h"
#include "models/AppSettings.h"
#include "platform/Result.h"

namespace corvel {

// The file "Export settings…" writes and "Import settings…" reads, to carry the settings to
// another machine: the settings file's own record (every profile, the shared and the per-mouse
// ones, and whatever else that record holds), written by its encoder and read by its decoder
// with its repairs, plus the two choices kept outside it (language and appearance) and a
// version:
//
//     { "corvelSettingsVersion": 1, "isEnabled": …, …, "deviceProfiles": {…},
//       "language": "es", "appearance": "dark" }
//
// A settings file itself (no version, no choices) reads as version 1 without them, so a copy of
// settings.json imports too. The version says how to read the rest: a later Corvel raises it
// only when an older one would read the file wrongly; members it adds without raising it are
// ignored here, as the settings file ignores members it does not know. A file of a later
// version is refused whole, naming both versions, rather than read in part: what this Corvel
// would drop could be what matters.
struct SettingsExport {
    static constexpr std::string_view versionMember = "corvelSettingsVersion";
    static constexpr std::string_view languageMember = "language";
    static constexpr std::string_view appearanceMember = "appearance";
    static constexpr int currentVersion = 1;

    AppSettings settings;
    // Absent in a copy of the settings file: the choices of this machine stay as they are.
    std::optional<LanguageChoice> language;
    // "system", "light" or "dark".
    std::optional<std::string> appearance;

    // Pretty-printed as the settings file is, with the version first and the choices last.
    // Fails only on a text that is not valid UTF-8 (a device id, a shortcut label).
    Result<std::string> encode() const;

    // Reads an exported file (or a settings file). A file that is empty, is not JSON, is not
    // Corvel's, is of a later version or is damaged is refused with the reason, in the user's
    // words (`Status::message`); values merely out of range are repaired as the settings file
    // repairs them.
    static Status decode(std::string_view bytes, SettingsExport& decoded);

    bool operator==(const SettingsExport&) const = default;
};

}  // namespace corvel
