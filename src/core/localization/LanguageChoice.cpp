// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LanguageChoice.h"

#include <cctype>

#include "core/localization/L10n.h"

namespace corvel {

std::string_view storedValue(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::spanish:
            return "es";
        case LanguageChoice::english:
            return "en";
        case LanguageChoice::system:
            break;
    }
    return "system";
}

LanguageChoice languageChoiceFromStored(std::string_view stored) {
    if (stored == "es") return LanguageChoice::spanish;
    if (stored == "en") return LanguageChoice::english;
    return LanguageChoice::system;
}

const std::array<LanguageChoice, 3>& allLanguageChoices() {
    static constexpr std::array<LanguageChoice, 3> choices{
        LanguageChoice::system, LanguageChoice::spanish, LanguageChoice::english};
    return choices;
}

std::string title(LanguageChoice choice, const L10n& l10n) {
    switch (choice) {
        case LanguageChoice::spanish:
            return "Español";
        case LanguageChoice::english:
            return "English";
        case LanguageChoice::system:
            break;
    }
    return l10n.text("Follow system");
}

std::string_view resolvedCode(LanguageChoice choice,
                              const std::vector<std::string>& preferredLanguages) {
    switch (choice) {
        case LanguageChoice::spanish:
            return "es";
        case LanguageChoice::english:
            return "en";
        case LanguageChoice::system:
            break;
    }
    if (preferredLanguages.empty()) return "en";
    const std::string& first = preferredLanguages.front();
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    const bool spanish = first.size() >= 2 && lower(first[0]) == 'e' && lower(first[1]) == 's';
    return spanish ? "es" : "en";
}

}  // namespace corvel
