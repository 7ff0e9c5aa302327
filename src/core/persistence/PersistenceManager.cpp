// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/persistence/PersistenceManager.h"

#include <nlohmann/json.hpp>

#include "models/SettingsDecodeError.h"
#include "platform/Log.h"

namespace corvel {

PersistenceManager::PersistenceManager(FileSystem& fileManager,
                                       std::optional<std::filesystem::path> customSettingsURL)
    : fileManager_(fileManager),
      ownSaver_(std::make_unique<ImmediateFileSaver>(fileManager)),
      saver_(ownSaver_.get()),
      customSettingsURL_(std::move(customSettingsURL)) {}

PersistenceManager::PersistenceManager(FileSystem& fileManager, FileSaver& saver,
                                       std::optional<std::filesystem::path> customSettingsURL)
    : fileManager_(fileManager), saver_(&saver), customSettingsURL_(std::move(customSettingsURL)) {}

std::optional<std::filesystem::path> PersistenceManager::settingsURL() {
    if (customSettingsURL_) return customSettingsURL_;
    const auto folder = fileManager_.settingsDirectory();
    if (!folder) return std::nullopt;
    // A failure here shows up as the failure of the read or write that follows.
    if (!fileManager_.exists(*folder)) (void)fileManager_.createDirectories(*folder);
    return *folder / fileName;
}

AppSettings PersistenceManager::loadSettings() {
    const auto location = settingsURL();
    if (!location || !fileManager_.exists(*location)) return AppSettings::defaults();

    std::string message;
    if (auto contents = fileManager_.readFile(*location); !contents.ok()) {
        message = contents.error;
    } else {
        try {
            std::vector<std::string> repairs;
            AppSettings settings =
                AppSettings::fromJson(nlohmann::json::parse(*contents.value), &repairs);
            for (const std::string& repair : repairs)
                Log::line(repair);
            saver_->noteStored(*location, *contents.value);
            return settings;
        } catch (const nlohmann::json::exception& e) {
            message = e.what();
        } catch (const SettingsDecodeError& e) {
            message = e.what();
        }
    }
    Log::line("Failed to load settings: " + message);
    keepUnreadableFile(*location);
    return AppSettings::defaults();
}

// The defaults are saved right after loading, which would overwrite the user's file; moving it
// aside first keeps it for the user to repair. A copy kept earlier is never replaced: the next
// free name (settings.json.unreadable, then .unreadable-2, -3, ...) is taken. Where it went is
// a line of its own, so the failure line stays exactly the failure and its error.
void PersistenceManager::keepUnreadableFile(const std::filesystem::path& location) {
    std::filesystem::path aside;
    for (int n = 1; n <= maxKeptUnreadableFiles; ++n) {
        aside = location;
        aside += unreadableSuffix;
        if (n > 1) aside += "-" + std::to_string(n);
        if (!fileManager_.exists(aside)) break;
    }
    if (const auto moved = fileManager_.rename(location, aside); moved.ok()) {
        Log::line("The unreadable settings file was kept as " + aside.string());
    } else {
        Log::line("The unreadable settings file could not be kept aside: " + moved.error);
    }
}

void PersistenceManager::saveSettings(const AppSettings& settings) {
    const auto location = settingsURL();
    if (!location) {
        Log::line("Failed to save settings: no per-user data folder is available");
        return;
    }
    std::string data;
    try {
        data = settings.toJson().dump(2);
    } catch (const nlohmann::json::exception& e) {
        // Text that is not valid UTF-8 (a device id, a shortcut label) cannot be encoded.
        Log::line(std::string("Failed to save settings: ") + e.what());
        return;
    }
    data += '\n';
    saver_->save(*location, std::move(data),
                 [](const std::string& error) { Log::line("Failed to save settings: " + error); });
}

}  // namespace corvel
