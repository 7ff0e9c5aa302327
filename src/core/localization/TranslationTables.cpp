#include "core/localization/TranslationTables.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Log.h"

namespace corvel {

std::shared_ptr<const TranslationTables> TranslationTables::load(
    const FileSystem& files, const std::filesystem::path& directory) {
    auto tables = std::make_shared<TranslationTables>();
    for (std::string_view code : codes) {
        const auto path = directory / (std::string(code) + ".json");
        const auto text = files.readFile(path);
        std::optional<Table> table;
        if (text.ok()) table = parse(*text.value);
        if (!table) {
            Log::line("Translation table " + path.string() +
                      (text.ok() ? " is not a JSON object" : " could not be read: " + text.error) +
                      "; its texts show in English");
            continue;
        }
        tables->setTable(std::string(code), std::move(*table));
    }
    return tables;
}

std::shared_ptr<const TranslationTables> TranslationTables::loadShipped(const FileSystem& files) {
    const auto resources = files.resourcesDirectory();
    if (!resources) {
        Log::line("No translation tables were installed with the program; texts show in English");
        return std::make_shared<const TranslationTables>();
    }
    return load(files, *resources / "l10n");
}

std::optional<TranslationTables::Table> TranslationTables::parse(std::string_view json) {
    const auto document = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;  // also covers text that did not parse
    Table table;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) continue;
        auto translation = value.get<std::string>();
        // An empty translation would blank a label; showing the English key is better.
        if (translation.empty()) continue;
        table.emplace(key, std::move(translation));
    }
    return table;
}

void TranslationTables::setTable(std::string code, Table table) {
    tables_.insert_or_assign(std::move(code), std::move(table));
}

const TranslationTables::Table* TranslationTables::table(std::string_view code) const {
    const auto it = tables_.find(code);
    return it == tables_.end() ? nullptr : &it->second;
}

std::string_view TranslationTables::lookup(std::string_view code, std::string_view key) const {
    if (const Table* found = table(code)) {
        if (const auto it = found->find(key); it != found->end()) return it->second;
    }
    return key;
}

}  // namespace corvel
