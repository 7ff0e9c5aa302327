// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a settings file: decoding either yields settings that survive a save and a
// reload unchanged (rules left out on the way included: what was written reads back whole), or
// a SettingsDecodeError; never a crash. The same bytes as a file to import: refused with a
// reason, or read into an export that writes and reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/persistence/SettingsExport.h"
#include "models/AppSettings.h"
#include "models/SettingsDecodeError.h"

namespace {

void importOf(std::string_view text) {
    corvel::SettingsExport imported;
    const corvel::Status read = corvel::SettingsExport::decode(text, imported);
    if (!read.ok()) {
        if (read.error.empty()) std::abort();  // a refusal always says why
        return;
    }
    const auto written = imported.encode();
    if (!written.ok()) return;  // text that is not UTF-8 cannot be written; the export says so
    corvel::SettingsExport again;
    if (!corvel::SettingsExport::decode(*written.value, again).ok() || !(again == imported)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    importOf(text);
    const auto record = nlohmann::json::parse(text, nullptr, false);
    if (record.is_discarded()) return 0;
    try {
        std::vector<std::string> repairs;
        const auto settings = corvel::AppSettings::fromJson(record, &repairs);
        std::string saved;
        try {
            saved = settings.toJson().dump(2);
        } catch (const nlohmann::json::exception&) {
            return 0;  // text that is not UTF-8 cannot be written; the save reports it
        }
        std::vector<std::string> reloadRepairs;
        const auto reloaded =
            corvel::AppSettings::fromJson(nlohmann::json::parse(saved), &reloadRepairs);
        if (!(reloaded == settings) || !reloadRepairs.empty()) std::abort();
    } catch (const corvel::SettingsDecodeError&) {
    }
    return 0;
}
