// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/LoginItems.h"

namespace corvel {

// The login item as an XDG autostart entry: a desktop entry in the user's autostart folder,
// which every desktop that honours XDG autostart starts at login. Present means
// enabled; registering writes it atomically, unregistering deletes it.
class XdgLoginItems : public LoginItems {
  public:
    static constexpr std::string_view entryFileName = "corvel.desktop";

    XdgLoginItems(FileSystem& fileSystem, std::filesystem::path autostartDirectory,
                  std::string executable)
        : fileSystem_(fileSystem),
          directory_(std::move(autostartDirectory)),
          executable_(std::move(executable)) {}

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; none without a home.
    static std::optional<std::filesystem::path> defaultAutostartDirectory();
    // This program's own path (/proc/self/exe), or "corvel" to be found on the PATH.
    static std::string currentExecutable();
    // The entry's text; none when the path cannot be written in one (control characters).
    static std::optional<std::string> desktopEntry(std::string_view executable);

    int status() const override;
    Status registerItem() override;
    Status unregisterItem() override;

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path entryPath() const { return directory_ / entryFileName; }

  private:
    FileSystem& fileSystem_;
    std::filesystem::path directory_;
    std::string executable_;
};

}  // namespace corvel
