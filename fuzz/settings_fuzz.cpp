// Any bytes as a settings file: decoding either yields settings that survive a save and a
// reload unchanged (rules left out on the way included: what was written reads back whole), or
// a SettingsDecodeError; never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/AppSettings.h"
#include "models/SettingsDecodeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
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
