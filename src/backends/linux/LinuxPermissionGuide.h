// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backends/posix/PosixFileSystem.h"
#include "platform/PermissionGuide.h"

namespace corvel {

// The guide of the Linux program: docs/linux-permissions.md (installed with the program's
// resources, else the source tree's; linux-permissions.es.md in Spanish), the command that
// installs the access broker from where this program runs, and whether the broker is installed.
class LinuxPermissionGuide : public PermissionGuide {
  public:
    static constexpr std::string_view pageName = "linux-permissions";

    // Whether a file exists (replaceable for tests).
    using Exists = std::function<bool(const std::filesystem::path&)>;

    // `files` must outlive the guide.
    explicit LinuxPermissionGuide(const PosixFileSystem& files);

    std::optional<std::filesystem::path> page(std::string_view code) const override;
    std::string installCommand() const override { return installCommand_; }
    bool helperInstalled() const override;

    // The command for the program at `program`: the installed script beside it (by its name
    // alone when the PATH finds that very file), else the source tree's script by its full
    // path, else the installed script's name.
    static std::string installCommandFor(const std::filesystem::path& program,
                                         const std::filesystem::path& sourceTree,
                                         const std::optional<std::string>& onPath,
                                         const Exists& exists);

  private:
    const PosixFileSystem& files_;
    std::string installCommand_;
};

}  // namespace corvel
