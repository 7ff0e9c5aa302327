// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "models/AppSettings.h"
#include "models/SettingsStore.h"
#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/ImmediateFileSaver.h"

namespace corvel {

// Reads the settings file once at start and rewrites it whole, atomically, after every change,
// through a FileSaver: at once by default, or however the platform's saver gathers them.
// Neither operation reports failure to the caller: problems are printed as one diagnostic line.
class PersistenceManager : public SettingsStore {
  public:
    static constexpr std::string_view fileName = "settings.json";
    // Where an unreadable settings file is kept, beside the original, before defaults replace it.
    static constexpr std::string_view unreadableSuffix = ".unreadable";
    // Past this many kept copies the last one is replaced rather than the folder filled up.
    static constexpr int maxKeptUnreadableFiles = 20;

    // Saves are written at once, on the caller's thread.
    explicit PersistenceManager(FileSystem& fileManager,
                                std::optional<std::filesystem::path> customSettingsURL = {});
    PersistenceManager(FileSystem& fileManager, FileSaver& saver,
                       std::optional<std::filesystem::path> customSettingsURL = {});

    // The stored settings, or the defaults when the file is missing or unreadable.
    AppSettings loadSettings() override;
    void saveSettings(const AppSettings& settings) override;

    // The file's location, creating the folder when needed; none when the system offers no
    // per-user data folder.
    std::optional<std::filesystem::path> settingsURL();

  private:
    void keepUnreadableFile(const std::filesystem::path& location);

    FileSystem& fileManager_;
    std::unique_ptr<ImmediateFileSaver> ownSaver_;  // unless a saver was given
    FileSaver* saver_;
    std::optional<std::filesystem::path> customSettingsURL_;
};

}  // namespace corvel
