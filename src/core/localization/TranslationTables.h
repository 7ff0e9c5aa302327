#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace corvel {

// The translations of the interface texts, one table per language code, each keyed by the
// English text. A table is a JSON object "<code>.json" of English text to translation, read
// at run time so translators can change it without a rebuild.
class TranslationTables {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // The language codes a table is read for.
    static constexpr std::string_view codes[] = {"es", "en"};

    // No tables: every text shows its English key.
    TranslationTables() = default;

    // Reads "<code>.json" for every code from `directory`. A table that is missing, unreadable
    // or not a JSON object stays empty, so its language falls back to the English keys instead
    // of failing the program; each such table is named on one diagnostic line.
    static std::shared_ptr<const TranslationTables> load(const FileSystem& files,
                                                         const std::filesystem::path& directory);

    // The tables shipped with the program: the "l10n" folder of its resources.
    static std::shared_ptr<const TranslationTables> loadShipped(const FileSystem& files);

    // One table from JSON text; none when the text is not a JSON object. Members whose value is
    // not a non-empty string are skipped (the key then shows in English), the rest are kept.
    static std::optional<Table> parse(std::string_view json);

    void setTable(std::string code, Table table);
    // The table of a code; none when no table was loaded for it.
    const Table* table(std::string_view code) const;

    // The translation of `key` in the language `code`, or `key` itself when there is none.
    // The result refers into the tables or into `key`, and lives as long as both do.
    std::string_view lookup(std::string_view code, std::string_view key) const;

  private:
    std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace corvel
