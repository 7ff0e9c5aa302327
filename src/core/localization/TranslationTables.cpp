// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/TranslationTables.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Log.h"

namespace corvel {

std::optional<TranslationTables::Table> TranslationTables::read(const FileSystem& files,
                                                                const std::filesystem::path& path) {
    const auto text = files.readFile(path);
    std::optional<Table> table;
    if (text.ok()) table = parse(*text.value);
    if (!table) {
        Log::line("Translation table " + path.string() +
                  (text.ok() ? " is not a JSON object" : " could not be read: " + text.error) +
                  "; its texts show in English");
    }
    return table;
}

std::shared_ptr<const TranslationTables> TranslationTables::load(
    const FileSystem& files, const std::filesystem::path& directory, Wording wording) {
    auto tables = std::make_shared<TranslationTables>(wording);
    const std::string_view folder = wordingFolder(wording);
    for (std::string_view code : codes) {
        const std::string file = std::string(code) + ".json";
        if (auto table = read(files, directory / file)) {
            tables->setTable(std::string(code), std::move(*table));
        }
        if (folder.empty()) continue;
        if (auto table = read(files, directory / folder / file)) {
            tables->setWordingTable(std::string(code), std::move(*table));
        }
    }
    return tables;
}

std::shared_ptr<const TranslationTables> TranslationTables::loadShipped(const FileSystem& files,
                                                                        Wording wording) {
    const auto resources = files.resourcesDirectory();
    if (!resources) {
        Log::line("No translation tables were installed with the program; texts show in English");
        return std::make_shared<const TranslationTables>(wording);
    }
    return load(files, *resources / "l10n", wording);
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

void TranslationTables::setWordingTable(std::string code, Table table) {
    wordingTables_.insert_or_assign(std::move(code), std::move(table));
}

const TranslationTables::Table* TranslationTables::find(const Tables& tables,
                                                        std::string_view code) {
    const auto it = tables.find(code);
    return it == tables.end() ? nullptr : &it->second;
}

const TranslationTables::Table* TranslationTables::table(std::string_view code) const {
    return find(tables_, code);
}

const TranslationTables::Table* TranslationTables::wordingTable(std::string_view code) const {
    return find(wordingTables_, code);
}

std::string_view TranslationTables::lookup(std::string_view code, std::string_view key) const {
    for (const Table* found : {wordingTable(code), table(code)}) {
        if (found == nullptr) continue;
        if (const auto it = found->find(key); it != found->end()) return it->second;
    }
    return key;
}

}  // namespace corvel
