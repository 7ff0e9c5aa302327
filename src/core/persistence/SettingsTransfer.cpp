// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/persistence/SettingsTransfer.h"

#include "core/appearance/AppAppearance.h"
#include "core/localization/AppLanguage.h"
#include "core/persistence/PersistenceManager.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {

namespace {

// Carries the settings between the live objects and a file, both ways through a SettingsExport
// value. Exporting gathers that value, encodes it and writes it. Importing decodes the file into a
// local value, saves the current settings through the same gathering and encoding, and only then
// assigns to the live objects. Each failure before that assignment returns early with a message
// naming the path.
UserMessage pathText(const std::filesystem::path& path) {
    return UserMessage::literalText(path.string());
}

Status importRefused(const std::filesystem::path& path, UserMessage reason) {
    return Status::failure(
        UserMessage("Could not import %@: %@", {pathText(path), std::move(reason)}));
}

// The stored appearance as it takes effect: a text other than the three reads as light.
std::string appearanceInForce(const std::string& stored) {
    // Light breaks out to the return below the switch, which also gives a value should no case
    // match.
    switch (resolvedColorScheme(stored)) {
        case ColorScheme::none:
            return std::string(AppAppearance::system);
        case ColorScheme::dark:
            return std::string(AppAppearance::dark);
        case ColorScheme::light:
            break;
    }
    return std::string(AppAppearance::light);
}

}  // namespace

SettingsTransfer::SettingsTransfer(AppState& state, AppLanguage& language,
                                   AppAppearance& appearance, FileSystem& files)
    : state_(state), language_(language), appearance_(appearance), files_(files) {}

// Fills both optional members, so an export made here also sets language and appearance when
// imported. A stored appearance of "blue" goes out as "light".
SettingsExport SettingsTransfer::current() const {
    return {state_.currentSettings(), language_.choice.get(),
            appearanceInForce(appearance_.choice.get())};
}

std::optional<std::filesystem::path> SettingsTransfer::keptLocation() const {
    const auto folder = files_.settingsDirectory();
    if (!folder) return std::nullopt;
    std::filesystem::path kept = *folder / PersistenceManager::fileName;
    // Appends to the file name itself; another `/` would make the suffix a child path under the
    // settings file.
    kept += keptSuffix;
    return kept;
}

Status SettingsTransfer::exportTo(const std::filesystem::path& path) {
    const auto refused = [&](UserMessage reason) {
        return Status::failure(UserMessage("Could not export the settings to %@: %@",
                                           {pathText(path), std::move(reason)}));
    };
    // Encoded before the target is touched, so a text that cannot be encoded leaves an existing
    // file at `path` as it was.
    const Result<std::string> encoded = current().encode();
    if (!encoded.ok()) {
        return refused(UserMessage("a text in them is not valid UTF-8 (%@)", {encoded.error}));
    }
    if (const Status written = files_.replaceAtomically(path, *encoded.value); !written.ok()) {
        return refused(written.message);
    }
    Log::line("Exported the settings to " + path.string());
    return Status::success();
}

Status SettingsTransfer::importFrom(const std::filesystem::path& path) {
    const Result<std::string> contents = files_.readFileUpTo(path, maxImportBytes);
    if (!contents.ok()) return importRefused(path, UserMessage::literalText(contents.error));
    // Decoding fills this local value, so a refusal at any step before `replaceSettings` leaves
    // the live objects alone.
    SettingsExport imported;
    if (const Status read = SettingsExport::decode(*contents.value, imported); !read.ok()) {
        return importRefused(path, read.message);
    }

    // What is in force now is kept first: without it, the import does not happen.
    const auto kept = keptLocation();
    if (!kept) {
        return importRefused(path, UserMessage("there is no folder to keep the settings in use"));
    }
    // Must come before `replaceSettings`: taken after it, the kept file would hold the imported
    // settings instead of the ones they replaced.
    const Result<std::string> before = current().encode();
    Status keeping = before.ok() ? Status::success() : Status::failure(before.error);
    if (keeping.ok()) {
        // The result of making the folder is dropped because the write that follows decides
        // whether keeping succeeded.
        if (!files_.exists(kept->parent_path()))
            (void)files_.createDirectories(kept->parent_path());
        // Overwrites what an earlier import kept. Importing the kept file itself still works,
        // since its contents were read and decoded above: the two sets of settings trade places.
        keeping = files_.replaceAtomically(*kept, *before.value);
    }
    if (!keeping.ok()) {
        return importRefused(path, UserMessage("the settings in use could not be kept as %@: %@",
                                               {pathText(*kept), keeping.message}));
    }

    state_.replaceSettings(std::move(imported.settings));
    if (imported.language) language_.choice = *imported.language;
    if (imported.appearance) appearance_.choice = *imported.appearance;
    Log::line("Imported the settings from " + path.string() + "; the ones before are kept as " +
              kept->string());
    return Status::success();
}

}  // namespace corvel
