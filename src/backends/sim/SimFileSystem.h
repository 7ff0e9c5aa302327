// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "backends/posix/PosixFileSystem.h"

namespace corvel {

// A real file system confined to a fresh temporary folder (removed on destruction), with
// failures that tests switch on.
class SimFileSystem : public PosixFileSystem {
  public:
    SimFileSystem();
    ~SimFileSystem() override;
    SimFileSystem(const SimFileSystem&) = delete;
    SimFileSystem& operator=(const SimFileSystem&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Injectable failures.
    bool failCreateDirectories = false;
    bool failWritesNoSpace = false;
    bool failReads = false;
    bool noApplicationSupportDirectory = false;

    std::optional<std::filesystem::path> applicationSupportDirectory() const override;
    Status createDirectories(const std::filesystem::path& path) override;
    Result<std::string> readFile(const std::filesystem::path& path) const override;
    Result<std::string> readFileUpTo(const std::filesystem::path& path,
                                     std::size_t maxBytes) const override;
    Status replaceAtomically(const std::filesystem::path& path, std::string_view data) override;

    int writeCount() const { return writeCount_; }
    // Called after each successful replacement with the bytes written.
    std::function<void(const std::filesystem::path&, std::string_view)> onReplace;

  private:
    static std::filesystem::path makeRoot();

    std::filesystem::path root_;
    int writeCount_ = 0;
};

}  // namespace corvel
