// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/DesktopEntryIndex.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corvel {
namespace {

constexpr std::uintmax_t largestEntry = 1 << 20;  // no real entry comes near

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lowered(a) == lowered(b);
}

std::string_view withoutSuffix(std::string_view id) {
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.ends_with(suffix)) id.remove_suffix(suffix.size());
    return id;
}

// The last part of a reverse-domain id: "Nautilus" of "org.gnome.Nautilus".
std::string_view lastComponent(std::string_view id) {
    const auto dot = id.rfind('.');
    return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

std::filesystem::file_time_type modified(const std::filesystem::path& folder) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(folder, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

std::vector<std::string> splitColons(const char* value) {
    std::vector<std::string> parts;
    if (value == nullptr) return parts;
    std::stringstream stream(value);
    std::string part;
    while (std::getline(stream, part, ':'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// "es_ES.UTF-8@euro" → "es_ES@euro", "es_ES", "es@euro", "es", as entries name their keys.
void addLocaleForms(std::string locale, std::vector<std::string>& out) {
    std::string modifier;
    if (const auto at = locale.find('@'); at != std::string::npos) {
        modifier = locale.substr(at);
        locale.erase(at);
    }
    if (const auto dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
    std::replace(locale.begin(), locale.end(), '-', '_');
    if (locale.empty() || locale == "C" || locale == "POSIX") return;
    const std::string language = locale.substr(0, locale.find('_'));
    for (const std::string& form : {locale + modifier, locale, language + modifier, language}) {
        if (std::find(out.begin(), out.end(), form) == out.end()) out.push_back(form);
    }
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(std::vector<std::filesystem::path> folders,
                                     std::vector<std::string> languages, FlatpakLookup flatpakOf)
    : folders_(std::move(folders)),
      languages_(std::move(languages)),
      flatpakOf_(std::move(flatpakOf)) {}

DesktopEntryIndex DesktopEntryIndex::forSession() {
    return DesktopEntryIndex(sessionFolders(), sessionLanguages(),
                             [](std::int64_t pid) { return flatpakIdOfProcess(pid); });
}

std::vector<std::filesystem::path> DesktopEntryIndex::sessionFolders() {
    std::vector<std::filesystem::path> roots;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/') {
        roots.emplace_back(dataHome);
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        roots.push_back(std::filesystem::path(home) / ".local/share");
    }
    std::vector<std::string> dataDirs = splitColons(std::getenv("XDG_DATA_DIRS"));
    if (dataDirs.empty()) dataDirs = {"/usr/local/share", "/usr/share"};
    for (const std::string& dir : dataDirs)
        if (dir.front() == '/') roots.emplace_back(dir);
    // Flatpak adds its exports to XDG_DATA_DIRS at login; a session started before it was
    // installed still finds them.
    if (!roots.empty()) roots.push_back(roots.front() / "flatpak/exports/share");
    roots.emplace_back("/var/lib/flatpak/exports/share");
    std::vector<std::filesystem::path> folders;
    for (const auto& root : roots) {
        auto folder = (root / "applications").lexically_normal();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<std::string> DesktopEntryIndex::sessionLanguages() {
    std::vector<std::string> languages;
    for (const std::string& language : splitColons(std::getenv("LANGUAGE")))
        addLocaleForms(language, languages);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            addLocaleForms(value, languages);
            break;
        }
    }
    return languages;
}

std::string DesktopEntryIndex::flatpakIdOfProcess(std::int64_t pid,
                                                  const std::filesystem::path& procRoot) {
    if (pid <= 0) return {};
    std::ifstream cgroup(procRoot / std::to_string(pid) / "cgroup");
    std::string line;
    constexpr std::string_view prefix = "app-flatpak-";
    while (std::getline(cgroup, line)) {
        // "0::/user.slice/…/app-flatpak-org.gnome.Maps-123456.scope"
        const auto start = line.rfind(prefix);
        if (start == std::string::npos) continue;
        std::string_view unit = std::string_view(line).substr(start + prefix.size());
        if (!unit.ends_with(".scope")) continue;
        unit.remove_suffix(std::string_view(".scope").size());
        const auto dash = unit.rfind('-');
        if (dash == std::string_view::npos || dash == 0) continue;
        return std::string(unit.substr(0, dash));
    }
    return {};
}

void DesktopEntryIndex::refreshIfChanged() {
    bool changed = !scanned_;
    for (const auto& folder : folders_)
        if (!changed && !seen_.contains(folder)) changed = true;
    for (const auto& [folder, time] : seen_) {
        if (changed) break;
        changed = modified(folder) != time;
    }
    if (changed) scan();
}

void DesktopEntryIndex::scan() {
    scanned_ = true;
    seen_.clear();
    entries_.clear();
    for (const auto& folder : folders_)
        scanFolder(folder, folder, "");
}

void DesktopEntryIndex::scanFolder(const std::filesystem::path& root,
                                   const std::filesystem::path& folder, const std::string& prefix) {
    seen_[folder] = modified(folder);
    std::error_code error;
    std::vector<std::filesystem::directory_entry> children;
    for (const auto& child : std::filesystem::directory_iterator(folder, error))
        children.push_back(child);
    // The same order on every machine, whatever the file system lists first.
    std::sort(children.begin(), children.end());
    for (const auto& child : children) {
        const std::string name = child.path().filename().string();
        if (child.is_directory(error)) {
            if (prefix.size() < 256) scanFolder(root, child.path(), prefix + name + "-");
            continue;
        }
        if (!name.ends_with(".desktop") || !child.is_regular_file(error)) continue;
        std::string id = prefix + std::string(withoutSuffix(name));
        if (entries_.contains(id)) continue;  // an earlier folder's wins
        if (child.file_size(error) > largestEntry) continue;
        std::ifstream file(child.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (auto entry = DesktopEntry::parse(id, text.str(), languages_))
            entries_.emplace(std::move(id), std::move(*entry));
    }
}

const DesktopEntry* DesktopEntryIndex::entry(std::string_view id) {
    refreshIfChanged();
    return byId(withoutSuffix(id));
}

const DesktopEntry* DesktopEntryIndex::byId(std::string_view id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() || found->second.hidden ? nullptr : &found->second;
}

const DesktopEntry* DesktopEntryIndex::byIdIgnoringCase(std::string_view id) const {
    return unique([id](const DesktopEntry& e) { return equalIgnoringCase(e.id, id); });
}

const DesktopEntry* DesktopEntryIndex::unique(
    const std::function<bool(const DesktopEntry&)>& test) const {
    const DesktopEntry* found = nullptr;
    for (const auto& [id, entry] : entries_) {
        if (entry.hidden || !test(entry)) continue;
        if (found) return nullptr;  // two would fit: guess neither
        found = &entry;
    }
    return found;
}

const DesktopEntry* DesktopEntryIndex::match(const WindowIdentity& window,
                                             const std::string& flatpakId) const {
    // What the window or the desktop names as its entry.
    for (const std::string& id : window.desktopIds)
        if (auto* entry = byId(withoutSuffix(id))) return entry;
    // A sandboxed application's entry is named after it.
    if (!flatpakId.empty()) {
        if (auto* entry = byId(flatpakId)) return entry;
        if (auto* entry = unique([&](const DesktopEntry& e) { return e.flatpakId == flatpakId; }))
            return entry;
    }
    if (!window.appId.empty())
        if (auto* entry = byId(withoutSuffix(window.appId))) return entry;

    std::vector<std::string_view> classes;
    for (const std::string* name : {&window.appId, &window.wmClass, &window.wmInstance})
        if (!name->empty()) classes.push_back(*name);
    // StartupWMClass says which class the entry's windows carry: exactly, then in any case.
    for (std::string_view name : classes)
        if (auto* entry =
                unique([name](const DesktopEntry& e) { return e.startupWmClass == name; }))
            return entry;
    for (std::string_view name : classes)
        if (auto* entry = unique([name](const DesktopEntry& e) {
                return !e.startupWmClass.empty() && equalIgnoringCase(e.startupWmClass, name);
            }))
            return entry;
    // The class is the entry's id ("Firefox-esr" for firefox-esr), the last part of it
    // ("Nautilus" for org.gnome.Nautilus), its name, or the program it starts.
    for (std::string_view name : classes)
        if (auto* entry = byIdIgnoringCase(name)) return entry;
    for (std::string_view name : classes)
        if (auto* entry = unique([name](const DesktopEntry& e) {
                return e.id.find('.') != std::string::npos &&
                       equalIgnoringCase(lastComponent(e.id), name);
            }))
            return entry;
    for (std::string_view name : classes)
        if (auto* entry = unique([name](const DesktopEntry& e) {
                return equalIgnoringCase(e.untranslatedName, name);
            }))
            return entry;
    for (std::string_view name : classes)
        if (auto* entry = unique([name](const DesktopEntry& e) { return e.program == name; }))
            return entry;
    return nullptr;
}

std::optional<TrackedApplication> DesktopEntryIndex::resolve(const WindowIdentity& window) {
    if (!window.known()) return std::nullopt;
    refreshIfChanged();
    std::string flatpakId = window.flatpakId;
    if (flatpakId.empty() && flatpakOf_) flatpakId = flatpakOf_(window.pid);

    TrackedApplication application;
    application.pid = window.pid;
    application.fullScreen = window.fullScreen;
    if (const DesktopEntry* entry = match(window, flatpakId)) {
        application.id = entry->id;
        application.name = entry->name;
        application.icon = entry->icon;
        application.hasDesktopEntry = true;
        return application;
    }
    // No entry: the most specific name the window gave.
    if (!flatpakId.empty()) {
        application.id = flatpakId;
    } else if (!window.desktopIds.empty()) {
        application.id = std::string(withoutSuffix(window.desktopIds.front()));
    } else if (!window.appId.empty()) {
        application.id = window.appId;
    } else if (!window.wmClass.empty()) {
        application.id = window.wmClass;
    } else {
        application.id = window.wmInstance;
    }
    application.name = application.id;
    return application;
}

std::vector<TrackedApplication> DesktopEntryIndex::installed() {
    refreshIfChanged();
    std::vector<TrackedApplication> applications;
    for (const auto& [id, entry] : entries_) {
        if (entry.hidden || entry.noDisplay) continue;
        TrackedApplication application;
        application.id = entry.id;
        application.name = entry.name;
        application.icon = entry.icon;
        application.hasDesktopEntry = true;
        applications.push_back(std::move(application));
    }
    return applications;
}

}  // namespace corvel
