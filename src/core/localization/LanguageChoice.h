// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

class L10n;

// The interface language the user picked. The order is the order of the language picker.
enum class LanguageChoice { system, spanish, english };

// "system", "es" or "en": the text kept under the user-defaults key "CorvelLanguage".
std::string_view storedValue(LanguageChoice choice);

// The choice for a stored text; anything unknown (including an empty text) is `system`.
LanguageChoice languageChoiceFromStored(std::string_view stored);

// Every choice in picker order.
const std::array<LanguageChoice, 3>& allLanguageChoices();

// "Follow system" in the current language; the language names are shown in their own
// language, so they never go through the tables.
std::string title(LanguageChoice choice, const L10n& l10n);

// The table to use, "es" or "en". Following the system looks only at the first preferred
// language: a Spanish variant there gives Spanish, anything else (or no list) English, so a
// Catalan user with Spanish second still gets English rather than a partial match.
std::string_view resolvedCode(LanguageChoice choice,
                              const std::vector<std::string>& preferredLanguages);

}  // namespace corvel
