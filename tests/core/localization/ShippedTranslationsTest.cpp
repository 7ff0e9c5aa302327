// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "backends/posix/PosixFileSystem.h"
#include "core/localization/TranslationTables.h"

namespace corvel {
namespace {

// The placeholders of a format text as (argument position, kind), where the kind is 't' for a
// text, 'i' for an integer and 'f' for a floating-point number. Written independently of the
// formatter so the two cross-check each other.
std::vector<std::pair<int, char>> placeholders(const std::string& text) {
    static const std::regex pattern(
        R"(%(?:([1-9][0-9]*)\$)?[-0]*[0-9]*(?:\.[0-9]*)?(?:hh|h|ll|l|q|z|j|t)?([@diuxXfF%]))");
    std::vector<std::pair<int, char>> found;
    int next = 1;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        const char conversion = (*it)[2].str()[0];
        if (conversion == '%') continue;
        const int position = (*it)[1].matched ? std::stoi((*it)[1].str()) : next++;
        const char kind = conversion == '@'                          ? 't'
                          : (conversion == 'f' || conversion == 'F') ? 'f'
                                                                     : 'i';
        found.emplace_back(position, kind);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ShippedTranslationsTest, TablesParseAndSpanishKeepsEveryPlaceholderAndKnownKey) {
    PosixFileSystem files;
    const auto tables = TranslationTables::loadShipped(files);
    ASSERT_NE(tables->table("en"), nullptr) << "en.json must parse";
    const TranslationTables::Table* spanish = tables->table("es");
    ASSERT_NE(spanish, nullptr) << "es.json must parse";

    for (const auto& [key, value] : *spanish) {
        EXPECT_EQ(placeholders(value), placeholders(key)) << key << " -> " << value;
    }
    for (const char* key :
         {"Paused", "Active", "Setup needed", "Shared mouse profile", "Default mouse profile",
          "Could not update login item: %@",
          "Allow Corvel in System Settings → General → Login Items.",
          "Allow Accessibility access to start enhancing your mouse.", "Follow system", "Precise",
          "Balanced", "Fluid", "System Default", "Pan / 2-Finger Scroll", "Swipe %@",
          "Vendor %@ · Product %@", "Version %@ · Build %@", "Good moves.\nGreat feel.",
          "Reset all mouse settings…"}) {
        EXPECT_TRUE(spanish->contains(key)) << key;
    }
    for (const char* untranslated : {"Corvel", "corvel", "Español", "English"}) {
        EXPECT_FALSE(spanish->contains(untranslated)) << untranslated;
    }
}

// What a Linux user must never read: the words of another system.
bool namesAnotherSystem(const std::string& text) {
    static const std::regex words(
        R"(\bMac\b|macOS|System Settings|Login Items|\bOption\b|Mission Control|Exposé|)"
        R"(Launchpad|\bspaces\b|Next Space|Previous Space|⌘|⌥|⌃|Ajustes del Sistema|)"
        R"(Ítems de inicio|\bOpción\b|[Tt]rackpad)");
    return std::regex_search(text, words);
}

TEST(ShippedTranslationsTest, TheLinuxWordingCoversEveryTextNamingAnotherSystemInBothLanguages) {
    PosixFileSystem files;
    const auto tables = TranslationTables::loadShipped(files, Wording::linuxDesktop);
    const TranslationTables::Table* english = tables->table("en");
    const TranslationTables::Table* spanish = tables->table("es");
    const TranslationTables::Table* linuxEnglish = tables->wordingTable("en");
    const TranslationTables::Table* linuxSpanish = tables->wordingTable("es");
    ASSERT_TRUE(english && spanish && linuxEnglish && linuxSpanish);

    for (const auto& [key, value] : *linuxEnglish) {
        EXPECT_TRUE(spanish->contains(key)) << "not a known text: " << key;
        EXPECT_TRUE(linuxSpanish->contains(key)) << "no Spanish Linux text for " << key;
    }
    for (const auto& [key, value] : *linuxSpanish) {
        EXPECT_TRUE(linuxEnglish->contains(key)) << "no English Linux text for " << key;
        EXPECT_EQ(placeholders(value), placeholders(key)) << key << " -> " << value;
    }
    // Every text, as the Linux program shows it in either language.
    for (const auto& [key, value] : *spanish) {
        for (std::string_view code : {"en", "es"}) {
            const std::string shown(tables->lookup(code, key));
            EXPECT_FALSE(namesAnotherSystem(shown)) << code << ": " << key << " -> " << shown;
        }
    }
}

}  // namespace
}  // namespace corvel
