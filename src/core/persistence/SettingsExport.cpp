// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/persistence/SettingsExport.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/appearance/AppAppearance.h"
#include "models/SettingsDecodeError.h"
#include "models/SettingsJson.h"
#include "platform/Log.h"

namespace corvel {

namespace sj = settings_json;

namespace {

// Members of which at least one is in every file Corvel wrote: the version of an export, the
// required members of a settings file.
constexpr std::array<std::string_view, 5> corvelMembers{SettingsExport::versionMember, "isEnabled",
                                                        "launchAtLogin", "applyToAllNonAppleMice",
                                                        "deviceProfiles"};

constexpr std::array<std::string_view, 3> appearances{AppAppearance::system, AppAppearance::light,
                                                      AppAppearance::dark};

Status damaged(const std::string& reason) {
    return Status::failure(UserMessage("It is damaged: %@", {reason}));
}

// nlohmann's own words, without its "[json.exception.parse_error.101] " prefix. What it quotes
// of the file may be any bytes (a picture chosen by mistake): those that are not printable
// ASCII become "?", so the reason stays a text that every screen and the bus can carry.
std::string parserWords(const nlohmann::json::exception& e) {
    std::string words = e.what();
    if (words.starts_with("[json.exception.")) {
        if (const auto end = words.find("] "); end != std::string::npos) words.erase(0, end + 2);
    }
    for (char& c : words) {
        if (c < 0x20 || c > 0x7E) c = '?';
    }
    return words;
}

// The version of a file that holds one; a settings file (none) is of the first.
std::int64_t versionOf(const nlohmann::json& record) {
    const auto* member = sj::optionalMember(record, SettingsExport::versionMember);
    if (member == nullptr) return 1;
    const std::string path(SettingsExport::versionMember);
    const std::int64_t version = sj::readInteger(*member, path);
    if (version < 1) throw SettingsDecodeError(path, "expected a version of 1 or more");
    return version;
}

LanguageChoice readLanguage(const nlohmann::json& value) {
    const std::string path(SettingsExport::languageMember);
    const std::string stored = sj::readString(value, path);
    for (const LanguageChoice choice : allLanguageChoices()) {
        if (storedValue(choice) == stored) return choice;
    }
    throw SettingsDecodeError(path, "unknown language \"" + stored + "\"");
}

std::string readAppearance(const nlohmann::json& value) {
    const std::string path(SettingsExport::appearanceMember);
    std::string stored = sj::readString(value, path);
    if (std::find(appearances.begin(), appearances.end(), stored) == appearances.end()) {
        throw SettingsDecodeError(path, "unknown appearance \"" + stored + "\"");
    }
    return stored;
}

}  // namespace

Result<std::string> SettingsExport::encode() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out[std::string(versionMember)] = currentVersion;
    nlohmann::ordered_json record = settings.toJson();
    for (auto& [name, value] : record.items())
        out[name] = std::move(value);
    if (language) out[std::string(languageMember)] = std::string(storedValue(*language));
    if (appearance) out[std::string(appearanceMember)] = *appearance;
    try {
        return Result<std::string>::success(out.dump(2) + "\n");
    } catch (const nlohmann::json::exception& e) {
        return Result<std::string>::failure(parserWords(e));
    }
}

Status SettingsExport::decode(std::string_view bytes, SettingsExport& decoded) {
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
        return Status::failure("The file is empty.");
    }
    nlohmann::json record;
    try {
        record = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        return Status::failure(UserMessage("It does not read as JSON: %@", {parserWords(e)}));
    }
    if (!record.is_object() ||
        std::none_of(corvelMembers.begin(), corvelMembers.end(),
                     [&](std::string_view name) { return record.contains(name); })) {
        return Status::failure("It is not a Corvel settings file.");
    }
    try {
        if (const std::int64_t version = versionOf(record); version > currentVersion) {
            return Status::failure(UserMessage(
                "It comes from a newer Corvel (settings version %@), and this one reads version "
                "%@. Update Corvel to import it.",
                {std::to_string(version), std::to_string(currentVersion)}));
        }
        SettingsExport read;
        // A rule that cannot be read is dropped, as the settings file drops it, and said.
        std::vector<std::string> repairs;
        read.settings = AppSettings::fromJson(record, &repairs);
        for (const std::string& repair : repairs)
            Log::line(repair);
        if (const auto* language = sj::optionalMember(record, languageMember)) {
            read.language = readLanguage(*language);
        }
        if (const auto* appearance = sj::optionalMember(record, appearanceMember)) {
            read.appearance = readAppearance(*appearance);
        }
        decoded = std::move(read);
        return Status::success();
    } catch (const SettingsDecodeError& e) {
        return damaged(e.what());
    } catch (const nlohmann::json::exception& e) {
        return damaged(parserWords(e));
    }
}

}  // namespace corvel
