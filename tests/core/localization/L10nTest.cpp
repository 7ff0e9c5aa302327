// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/L10n.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sim/SimPlatform.h"
#include "models/ScrollPreset.h"

namespace corvel {
namespace {

struct L10nTest : ::testing::Test {
    SimPlatform platform;
    AppLanguage language{platform.userDefaults};

    static std::shared_ptr<const TranslationTables> tables() {
        auto tables = std::make_shared<TranslationTables>();
        tables->setTable("es", {{"Paused", "En pausa"},
                                {"Follow system", "Según el sistema"},
                                {"Could not update login item: %@",
                                 "No se pudo actualizar el ítem de inicio: %@"},
                                {"Vendor %@ · Product %@", "Producto %2$@ del fabricante %1$@"}});
        tables->setTable("en", {});
        return tables;
    }
    L10n l10n{language, platform.languages, tables()};
};

TEST_F(L10nTest, EveryLookupReadsTheChoiceAndTheSystemLanguagesAnew) {
    platform.languages.languages = {"en-US"};
    EXPECT_EQ(l10n.text("Paused"), "Paused");
    EXPECT_EQ(title(LanguageChoice::system, l10n), "Follow system");

    platform.languages.languages = {"es-MX", "en-US"};
    EXPECT_EQ(l10n.resolvedCode(), "es");
    EXPECT_EQ(l10n.text("Paused"), "En pausa");
    EXPECT_EQ(title(LanguageChoice::system, l10n), "Según el sistema");
    EXPECT_EQ(title(LanguageChoice::english, l10n), "English");
    EXPECT_EQ(title(LanguageChoice::spanish, l10n), "Español");

    language.choice = LanguageChoice::english;
    EXPECT_EQ(l10n.text("Paused"), "Paused");
    platform.languages.languages = {"en-US"};
    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(l10n.text("Paused"), "En pausa");
    EXPECT_EQ(l10n.text("Active"), "Active") << "an entry missing from the table shows the key";
}

// Messages are stored untranslated, so one shown after a language switch is in the new language.
TEST_F(L10nTest, StoredMessagesAreTranslatedWhenShown) {
    const UserMessage failed("Could not update login item: %@", {"Disk full"});
    language.choice = LanguageChoice::english;
    EXPECT_EQ(l10n.message(failed), "Could not update login item: Disk full");
    EXPECT_EQ(l10n.message(UserMessage("Paused")), "Paused");
    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(l10n.message(failed), "No se pudo actualizar el ítem de inicio: Disk full");
    EXPECT_EQ(l10n.message(UserMessage("Paused")), "En pausa");
    EXPECT_EQ(l10n.message(UserMessage("Vendor %@ · Product %@",
                                       std::vector<std::string>{"0x046D", "0xC077"})),
              "Producto 0xC077 del fabricante 0x046D");
}

TEST_F(L10nTest, EnumerationNamesAreShownInTheCurrentLanguage) {
    auto tables = std::make_shared<TranslationTables>();
    tables->setTable("es", {{"Precise", "Preciso"}, {"Short, controlled movements.", "Corto."}});
    const L10n spanish(language, platform.languages, tables);
    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(spanish.displayName(ScrollPreset::balanced), "Preciso");
    EXPECT_EQ(spanish.detail(ScrollPreset::balanced), "Corto.");
    EXPECT_EQ(storedText(ScrollPreset::balanced), "Balanced") << "files keep the English text";
    language.choice = LanguageChoice::english;
    EXPECT_EQ(spanish.displayName(ScrollPreset::balanced), "Precise");
}

TEST_F(L10nTest, SpanishWithoutItsTableShowsTheEnglishKeys) {
    language.choice = LanguageChoice::spanish;
    const L10n withoutTables(
        language, platform.languages,
        TranslationTables::load(platform.fileSystem, platform.fileSystem.root() / "missing"));
    EXPECT_EQ(withoutTables.text("Paused"), "Paused");
    EXPECT_EQ(withoutTables.format("Could not update login item: %@", {"Disk full"}),
              "Could not update login item: Disk full");
}

TEST_F(L10nTest, Format) {
    struct Case {
        LanguageChoice choice;
        std::string_view key;
        std::vector<FormatArg> args;
        std::string_view expected;
    };
    const std::string text = "Operation not permitted";
    const Case cases[] = {
        {LanguageChoice::english,
         "Could not update login item: %@",
         {text},
         "Could not update login item: Operation not permitted"},
        {LanguageChoice::spanish,
         "Could not update login item: %@",
         {std::string_view(text)},
         "No se pudo actualizar el ítem de inicio: Operation not permitted"},
        // Decimals follow the language; there is never any grouping.
        {LanguageChoice::spanish, "%.2f×", {2.35}, "2,35×"},
        {LanguageChoice::english, "%.2f×", {2.35}, "2.35×"},
        {LanguageChoice::spanish, "%.2f", {12345.5}, "12345,50"},
        {LanguageChoice::english, "%f", {0.5f}, "0.500000"},
        {LanguageChoice::english, "%.0f ms", {179.6}, "180 ms"},
        {LanguageChoice::spanish, "Button %d", {12345}, "Button 12345"},
        {LanguageChoice::english, "%i/%u", {-3, 7u}, "-3/7"},
        {LanguageChoice::english, "%lld%%", {std::int64_t{65}}, "65%"},
        {LanguageChoice::english, "%lld", {LLONG_MIN}, "-9223372036854775808"},
        {LanguageChoice::english, "%ld", {ULLONG_MAX}, "18446744073709551615"},
        {LanguageChoice::english, "%02d", {5}, "05"},
        {LanguageChoice::english, "0x%04X", {255}, "0x00FF"},
        // Numbered placeholders let a translation reorder its arguments.
        {LanguageChoice::spanish,
         "Vendor %@ · Product %@",
         {"0x05AC", "0x0304"},
         "Producto 0x0304 del fabricante 0x05AC"},
        {LanguageChoice::english, "%2$d of %1$d, again %2$d", {10, 3}, "3 of 10, again 3"},
        // A missing or mismatched argument leaves its placeholder; the rest still fill in.
        {LanguageChoice::english, "Extra button %d", {}, "Extra button %d"},
        {LanguageChoice::english, "Key %d and %@", {"x", "y"}, "Key %d and y"},
        {LanguageChoice::english, "%@ then %.2f", {3, 1}, "%@ then %.2f"},
        {LanguageChoice::english, "%3$@ %1$@", {"a"}, "%3$@ a"},
        {LanguageChoice::english, "%0$d", {1}, "%0$d"},
        // Whatever is not a placeholder is copied as it stands.
        {LanguageChoice::english, "100% sure %s, 50%", {"unused"}, "100% sure %s, 50%"},
        {LanguageChoice::english, "%.9999f %", {1.0}, "%.9999f %"},
    };
    for (const Case& c : cases) {
        language.choice = c.choice;
        // format takes a braced list; rebuild one from the case's arguments.
        std::string got;
        switch (c.args.size()) {
            case 0:
                got = l10n.format(c.key, {});
                break;
            case 1:
                got = l10n.format(c.key, {c.args[0]});
                break;
            case 2:
                got = l10n.format(c.key, {c.args[0], c.args[1]});
                break;
            default:
                got = l10n.format(c.key, {c.args[0], c.args[1], c.args[2]});
                break;
        }
        EXPECT_EQ(got, c.expected) << c.key;
    }
    language.choice = LanguageChoice::spanish;
    EXPECT_EQ(l10n.format("%d %.2f %@", {3, 2.35, "x"}), "3 2,35 x");
}

}  // namespace
}  // namespace corvel
