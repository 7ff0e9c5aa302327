// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LanguageChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel {
namespace {

TEST(LanguageChoiceTest, StoredValuesRoundTripAndUnknownTextsFollowTheSystem) {
    for (LanguageChoice choice : allLanguageChoices()) {
        EXPECT_EQ(languageChoiceFromStored(storedValue(choice)), choice);
    }
    EXPECT_EQ(storedValue(LanguageChoice::system), "system");
    EXPECT_EQ(storedValue(LanguageChoice::spanish), "es");
    EXPECT_EQ(storedValue(LanguageChoice::english), "en");
    for (const char* unknown : {"", "fr", "ES", "es-MX", "english"}) {
        EXPECT_EQ(languageChoiceFromStored(unknown), LanguageChoice::system) << unknown;
    }
}

TEST(LanguageChoiceTest, ResolvedCode) {
    struct Case {
        LanguageChoice choice;
        std::vector<std::string> preferred;
        const char* expected;
    };
    const Case cases[] = {
        {LanguageChoice::system, {"es-MX", "en-US"}, "es"},
        {LanguageChoice::system, {"ES_es"}, "es"},
        {LanguageChoice::system, {"es"}, "es"},
        // Only the first preferred language counts.
        {LanguageChoice::system, {"ca-ES", "es-ES"}, "en"},
        {LanguageChoice::system, {"en-GB", "es-ES"}, "en"},
        {LanguageChoice::system, {"e"}, "en"},
        {LanguageChoice::system, {}, "en"},
        {LanguageChoice::spanish, {"en-US"}, "es"},
        {LanguageChoice::spanish, {}, "es"},
        {LanguageChoice::english, {"es-ES"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvedCode(c.choice, c.preferred), c.expected)
            << storedValue(c.choice) << " with " << c.preferred.size() << " languages";
    }
}

}  // namespace
}  // namespace corvel
