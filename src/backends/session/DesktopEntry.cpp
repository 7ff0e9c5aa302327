// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/DesktopEntry.h"

#include <map>

namespace corvel {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Values escape \s, \n, \t, \r and \\ (and ";" in lists, which we read as one string).
std::string unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += value[i];
                break;
        }
    }
    return out;
}

// The first word of an Exec line, without quotes, "env VAR=…" or the program's folder.
std::string programOf(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool started = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (started) words.push_back(std::move(word));
            word.clear();
            started = false;
        } else {
            word += c;
            started = true;
        }
    }
    if (started) words.push_back(std::move(word));
    std::size_t first = 0;
    if (first < words.size() && (words[first] == "env" || words[first].ends_with("/env"))) {
        ++first;
        while (first < words.size() && words[first].find('=') != std::string::npos)
            ++first;
    }
    if (first >= words.size()) return {};
    const std::string& program = words[first];
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string id, std::string_view text,
                                                const std::vector<std::string>& languages) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Only the first group's keys count, and it must be the main one.
            if (sawMainGroup) break;
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = inMainGroup;
            if (!inMainGroup) break;
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key(trimmed(line.substr(0, equals)));
        keys.try_emplace(key, unescaped(trimmed(line.substr(equals + 1))));
    }
    auto value = [&keys](std::string_view key) -> std::string {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    const bool hidden = value("Hidden") == "true";
    if (!hidden && (value("Type") != "Application" || value("Name").empty())) return std::nullopt;

    DesktopEntry entry;
    entry.id = std::move(id);
    entry.hidden = hidden;
    entry.noDisplay = value("NoDisplay") == "true";
    entry.untranslatedName = value("Name");
    entry.name = entry.untranslatedName;
    for (const std::string& language : languages) {
        if (auto localized = value("Name[" + language + "]"); !localized.empty()) {
            entry.name = std::move(localized);
            break;
        }
    }
    entry.icon = value("Icon");
    entry.startupWmClass = value("StartupWMClass");
    entry.program = programOf(value("Exec"));
    entry.flatpakId = value("X-Flatpak");
    return entry;
}

}  // namespace corvel
