#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/localization/TranslationTables.h"
#include "platform/posix/PosixFileSystem.h"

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

}  // namespace
}  // namespace corvel
