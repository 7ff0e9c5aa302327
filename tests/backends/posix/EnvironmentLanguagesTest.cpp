// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "backends/posix/EnvironmentLanguages.h"

namespace corvel {
namespace {

// Checks how the four locale variables become an ordered list of language tags: the language list
// comes first, then a single locale, the first non-empty one of lcAll, lcMessages and lang.
// Encoding and modifier are cut, so es_MX.UTF-8@euro gives es-MX, while C and POSIX add no
// language.
TEST(EnvironmentLanguagesTest, ReadsTheLocaleVariablesInOrder) {
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "es_MX.UTF-8@euro", {"es-MX"}},
        {"ca_ES:es", nullptr, nullptr, "en_US.UTF-8", {"ca-ES", "es", "en-US"}},
        {nullptr, "de_DE.UTF-8", "fr_FR", "es_ES", {"de-DE"}},
        {nullptr, "", "fr_FR", "es_ES", {"fr-FR"}},
        {"", nullptr, nullptr, "C", {}},
        {nullptr, nullptr, nullptr, "POSIX", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnvironmentLanguages::fromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang),
                  c.expected)
            << (c.lang ? c.lang : "(no LANG)");
    }
}

}  // namespace
}  // namespace corvel
