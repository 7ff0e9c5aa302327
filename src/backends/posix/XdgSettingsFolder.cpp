// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/XdgSettingsFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace corvel {

namespace {

namespace fs = std::filesystem;

// Works out the user's settings folder from the environment and moves what older folders hold into
// it without overwriting what is there. Variables count only as absolute paths; from them
// fromEnvironment() builds the target and an ordered list of legacy folders.
// migrateLegacyFolders() walks that list, and migrateFolder() tries a plain move for each entry,
// then a byte comparison, then suffixed names. A failed move becomes a line of the report and the
// next entry still gets its turn.
std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

// What an entry is called in the folder: the legacy preferences file takes the new name.
std::string movedName(const std::string& name) {
    return name == "Corvel.conf" ? XdgSettingsFolder::preferencesFileName : name;
}

// Decides whether a legacy file may be deleted as a duplicate, so doubt counts as different: a
// link, a folder or a file that cannot be opened gives false and both entries are kept. Comparing
// sizes first spares reading files that cannot match.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(a, error)) ||
        !fs::is_regular_file(fs::symlink_status(b, error)) ||
        fs::file_size(a, error) != fs::file_size(b, error) || error) {
        return false;
    }
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right) return false;
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

// Renames without ever replacing what is at `to`. Across file systems the entry is copied,
// then removed. 0, or the errno of the failure (EEXIST when `to` exists).
int moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    // The kernel checks and renames in one step here, so an entry that appears at `to` in the
    // meantime is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the flag: check first, then rename.
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(to, ignored))) return EEXIST;
        if (::rename(from.c_str(), to.c_str()) == 0) return 0;
        error = errno;
    }
    // Only a move across file systems goes on to the copy; other errors go back to the caller,
    // which treats EEXIST as a name clash.
    if (error != EXDEV) return error;
    std::error_code ignored;
    // Copying into an existing folder would merge the two, and the cleanup after a failed copy
    // would then delete entries that were there before.
    if (fs::exists(fs::symlink_status(to, ignored))) return EEXIST;
    std::error_code copied;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copied);
    if (copied) {
        fs::remove_all(to, ignored);  // the partial copy; nothing was there before
        return copied.value();
    }
    fs::remove_all(from, ignored);
    return 0;
}

}  // namespace

XdgSettingsFolder::XdgSettingsFolder(fs::path folder, std::vector<fs::path> legacy)
    : folder_(std::move(folder)), legacy_(std::move(legacy)) {}

std::optional<XdgSettingsFolder> XdgSettingsFolder::fromEnvironment() {
    const auto home = absoluteVariable("HOME");
    const auto configHome = absoluteVariable("XDG_CONFIG_HOME");
    const auto dataHome = absoluteVariable("XDG_DATA_HOME");
    if (!home && !configHome) return std::nullopt;
    // With no config home, the check above guarantees that home is set, so it can be dereferenced.
    const fs::path config = configHome ? *configHome : *home / ".config";
    const fs::path folder = config / "corvel";

    // Order matters: folders are migrated in this sequence, so the first one holding a name gets
    // it and later ones with other bytes get a suffix.
    std::vector<fs::path> candidates;
    if (dataHome) candidates.push_back(*dataHome / "Corvel");
    if (home) candidates.push_back(*home / ".local" / "share" / "Corvel");
    candidates.push_back(config / "Corvel");
    // The default places under home are searched even when XDG_CONFIG_HOME points elsewhere.
    if (home) {
        candidates.push_back(*home / ".config" / "Corvel");
        candidates.push_back(*home / ".config" / "corvel");
    }
    std::vector<fs::path> legacy;
    for (const auto& candidate : candidates) {
        const auto path = candidate.lexically_normal();
        // Drops the target itself and repeats. With only HOME=/home/u set, the four candidates
        // shrink to /home/u/.local/share/Corvel and /home/u/.config/Corvel, because
        // /home/u/.config/corvel is the target.
        if (path != folder.lexically_normal() &&
            std::find(legacy.begin(), legacy.end(), path) == legacy.end()) {
            legacy.push_back(path);
        }
    }
    return XdgSettingsFolder(folder, std::move(legacy));
}

std::vector<std::string> XdgSettingsFolder::migrateLegacyFolders() const {
    std::vector<std::string> report;
    for (const auto& legacy : legacy_)
        migrateFolder(legacy, report);
    return report;
}

void XdgSettingsFolder::migrateFolder(const fs::path& legacy,
                                      std::vector<std::string>& report) const {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(legacy, error))) return;
    // One folder under two names (a case-insensitive file system, a link): nothing to move.
    if (fs::equivalent(legacy, folder_, error)) return;

    // An error here is not checked on its own: without the parent, the mkdir below fails and
    // reports it.
    fs::create_directories(folder_.parent_path(), error);
    // Private to the user, as the base directory specification asks of folders it creates.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        report.push_back("Could not create " + folder_.string() + ": " + std::strerror(errno) +
                         "; the settings in " + legacy.string() + " stay there");
        return;
    }
    // The names are collected before anything moves, since moving entries would change the folder
    // while it is being iterated.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(legacy, error))
        entries.push_back(entry.path());
    if (error) {
        report.push_back("Could not read " + legacy.string() + ": " + error.message());
        return;
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& from : entries) {
        const std::string name = movedName(from.filename().string());
        const fs::path to = folder_ / name;
        int moved = moveWithoutReplacing(from, to);
        if (moved == 0) {
            report.push_back("Moved " + from.string() + " to " + to.string());
            continue;
        }
        // The legacy copy is deleted only after its bytes were found equal to those of the entry
        // in the way.
        if (moved == EEXIST && sameBytes(from, to)) {
            fs::remove(from, error);
            report.push_back("Removed " + from.string() + ": " + to.string() + " holds the same");
            continue;
        }
        fs::path kept = to;
        // Runs only after a name clash and stops at the first free name or at another error. For
        // preferences.conf it tries preferences.conf.migrated, then preferences.conf.migrated-2,
        // up to -100; if all are taken, EEXIST remains and the entry is reported as not moved.
        for (int n = 1; moved == EEXIST && n <= 100; ++n) {
            kept = folder_ / (name + ".migrated" + (n > 1 ? "-" + std::to_string(n) : ""));
            moved = moveWithoutReplacing(from, kept);
        }
        if (moved == 0) {
            report.push_back("Kept " + from.string() + " as " + kept.string() + ": " + to.string() +
                             " already holds other settings");
        } else {
            report.push_back("Could not move " + from.string() + ": " + std::strerror(moved));
        }
    }
    // Gone once empty; an entry that could not be moved keeps it.
    fs::remove(legacy, error);
}

}  // namespace corvel
