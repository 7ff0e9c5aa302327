// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace corvel {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The user's per-application data folder (Application Support or its equivalent).
    virtual std::optional<std::filesystem::path> applicationSupportDirectory() const = 0;
    // The folder of the program's own settings files: by default "Corvel" in the data folder;
    // a platform with a convention of its own (the XDG config folder) says otherwise.
    virtual std::optional<std::filesystem::path> settingsDirectory() const {
        const auto support = applicationSupportDirectory();
        if (!support) return std::nullopt;
        return *support / "Corvel";
    }
    // The program's read-only resources (translation tables): where they were installed with
    // the program, or the source tree for a build that was never installed; none when neither
    // is there.
    virtual std::optional<std::filesystem::path> resourcesDirectory() const = 0;
    virtual bool exists(const std::filesystem::path& path) const = 0;
    virtual Status createDirectories(const std::filesystem::path& path) = 0;
    virtual Result<std::string> readFile(const std::filesystem::path& path) const = 0;
    // As readFile, for a file someone else chose: one longer than `maxBytes` (or endless, as a
    // device or a pipe may be) is refused after reading no more than that.
    virtual Result<std::string> readFileUpTo(const std::filesystem::path& path,
                                             std::size_t maxBytes) const = 0;
    // Temporary file in the same folder, flushed to disk, renamed over `path`: readers see the
    // old file or the new one, never a mix, and a failure leaves the old file intact.
    virtual Status replaceAtomically(const std::filesystem::path& path, std::string_view data) = 0;
    // Renames within one folder, replacing whatever is at `to`.
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

}  // namespace corvel
