// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Wording.h"

namespace corvel {

// The translations of the interface texts, one table per language code, each keyed by the
// English text. A table is a JSON object "<code>.json" of English text to translation, read
// at run time so translators can change it without a rebuild. A desktop's wording adds a table
// per language of its own ("linux/<code>.json", keyed the same way) with the texts that name
// what its desktop calls otherwise; its entries come before the language table's.
class TranslationTables {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // The language codes a table is read for.
    static constexpr std::string_view codes[] = {"es", "en"};

    // No tables: every text shows its English key.
    explicit TranslationTables(Wording wording = Wording::standard) : wording_(wording) {}

    // Reads "<code>.json" for every code from `directory`, and for a desktop's wording its
    // tables from the wording's folder there. A table that is missing, unreadable or not a JSON
    // object stays empty, so its texts fall back to the language table or the English keys
    // instead of failing the program; each such table is named on one diagnostic line.
    static std::shared_ptr<const TranslationTables> load(const FileSystem& files,
                                                         const std::filesystem::path& directory,
                                                         Wording wording = Wording::standard);

    // The tables shipped with the program: the "l10n" folder of its resources.
    static std::shared_ptr<const TranslationTables> loadShipped(
        const FileSystem& files, Wording wording = Wording::standard);

    // One table from JSON text; none when the text is not a JSON object. Members whose value is
    // not a non-empty string are skipped (the key then shows in English), the rest are kept.
    static std::optional<Table> parse(std::string_view json);

    void setTable(std::string code, Table table);
    void setWordingTable(std::string code, Table table);
    // The table of a code; none when no table was loaded for it.
    const Table* table(std::string_view code) const;
    // The wording's table of a code; none for the standard wording or when it was not loaded.
    const Table* wordingTable(std::string_view code) const;

    // The wording these tables speak.
    Wording wording() const { return wording_; }

    // The text of `key` in the language `code`: the wording's, else the language table's, else
    // `key` itself. The result refers into the tables or into `key`, and lives as long as both
    // do.
    std::string_view lookup(std::string_view code, std::string_view key) const;

  private:
    using Tables = std::map<std::string, Table, std::less<>>;

    static const Table* find(const Tables& tables, std::string_view code);
    static std::optional<Table> read(const FileSystem& files, const std::filesystem::path& path);

    Wording wording_;
    Tables tables_;
    Tables wordingTables_;
};

}  // namespace corvel
