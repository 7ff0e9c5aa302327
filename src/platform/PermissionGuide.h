// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// How the user grants the program its input access on a system whose settings have no place
// for it: a page of the program's own, which the program shows itself, with the one command
// that installs the helper granting it; and whether that helper is installed.
class PermissionGuide {
  public:
    virtual ~PermissionGuide() = default;
    // The page (Markdown) in the language `code` ("es", "en"), or in English when it has no
    // copy in that language; none on a system whose settings hold the permissions.
    virtual std::optional<std::filesystem::path> page(std::string_view code) const = 0;
    // The command that installs the access helper, as the user types it in a terminal.
    virtual std::string installCommand() const = 0;
    // The access helper is installed, so the grant comes from it.
    virtual bool helperInstalled() const = 0;
};

}  // namespace corvel
