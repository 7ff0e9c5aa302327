// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/EnvironmentLanguages.h"

#include <cstdlib>
#include <string_view>

namespace corvel {

namespace {

// "es_MX.UTF-8@euro" -> "es-MX"; empty for the C locale.
std::string toLanguageTag(std::string_view posix) {
    // Without a '.' or '@' the search gives npos and substr keeps the whole string, so "fr" passes
    // through unchanged.
    posix = posix.substr(0, posix.find_first_of(".@"));
    if (posix.empty() || posix == "C" || posix == "POSIX") return {};
    std::string tag(posix);
    for (char& c : tag) {
        if (c == '_') c = '-';
    }
    return tag;
}

void appendList(std::vector<std::string>& out, const char* value, char separator) {
    if (value == nullptr) return;
    std::string_view rest(value);
    while (!rest.empty()) {
        const auto end = rest.find(separator);
        // When no separator is left, end is npos and substr takes all that remains. Empty entries
        // and "C" yield an empty tag and are skipped, so "de::C:fr" adds "de" and "fr".
        if (auto tag = toLanguageTag(rest.substr(0, end)); !tag.empty()) out.push_back(tag);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

// Order is preference, and duplicates stay: LANGUAGE "de:fr" with LANG "de_DE.UTF-8" gives "de",
// "fr", "de-DE".
std::vector<std::string> EnvironmentLanguages::fromEnvironment(const char* language,
                                                               const char* lcAll,
                                                               const char* lcMessages,
                                                               const char* lang) {
    std::vector<std::string> result;
    appendList(result, language, ':');
    // The first locale variable that is set decides the message language.
    for (const char* value : {lcAll, lcMessages, lang}) {
        // An empty variable counts as unset and the next one is tried. "C" does count as set:
        // LC_ALL "C" ends the search, adds nothing and keeps LANG from being read.
        if (value != nullptr && *value != '\0') {
            // A C string cannot contain '\0', so the value is taken as one locale and never split.
            appendList(result, value, '\0');
            break;
        }
    }
    return result;
}

std::vector<std::string> EnvironmentLanguages::preferredLanguages() const {
    return fromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                           std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace corvel
