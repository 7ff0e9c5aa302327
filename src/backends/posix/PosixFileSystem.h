// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "platform/FileSystem.h"

namespace corvel {

// Files on a POSIX system. The per-user data folder is $XDG_DATA_HOME, else ~/.local/share,
// unless one is given at construction; the settings folder is "Corvel" in it unless one is
// given (the desktop gives XdgSettingsFolder's).
class PosixFileSystem : public FileSystem {
  public:
    PosixFileSystem() = default;
    explicit PosixFileSystem(std::optional<std::filesystem::path> dataDirectory,
                             std::optional<std::filesystem::path> settingsDirectory = {});

    std::optional<std::filesystem::path> applicationSupportDirectory() const override;
    std::optional<std::filesystem::path> settingsDirectory() const override;
    // Where the program was installed with its resources, else the source tree's "resources".
    std::optional<std::filesystem::path> resourcesDirectory() const override;

    // The resources of the program at `program`: `installedRelative` (the resource folder as
    // seen from the folder programs are installed in) when that folder exists, else `source`
    // when it exists, else none.
    static std::optional<std::filesystem::path> resourcesDirectoryFor(
        const std::filesystem::path& program, const std::filesystem::path& installedRelative,
        const std::filesystem::path& source);
    // A page of the program's documentation: installed with its resources, else in the source
    // tree's "docs"; none when neither has it.
    std::optional<std::filesystem::path> documentation(const std::filesystem::path& fileName) const;

    bool exists(const std::filesystem::path& path) const override;
    Status createDirectories(const std::filesystem::path& path) override;
    Result<std::string> readFile(const std::filesystem::path& path) const override;
    Result<std::string> readFileUpTo(const std::filesystem::path& path,
                                     std::size_t maxBytes) const override;
    Status replaceAtomically(const std::filesystem::path& path, std::string_view data) override;
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;

  protected:
    // Flushing to disk makes a replacement durable across a crash; a simulated world that
    // lives in a temporary folder does without it.
    bool flushToDisk_ = true;

  private:
    std::optional<std::filesystem::path> dataDirectory_;
    std::optional<std::filesystem::path> settingsDirectory_;
};

}  // namespace corvel
