// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxPermissionGuide.h"

#include <system_error>

#include "backends/linux/AccessBrokerClient.h"
#include "backends/linux/LinuxSettingsLocations.h"
#include "backends/linux/access/AccessProtocol.h"

namespace corvel {

namespace {

// Finds the pages and commands that help a user give the program access to the devices. The
// install command is worked out once, in the constructor, and only handed out afterwards; the
// guide page and the helper's presence are looked up at each call.
constexpr std::string_view installedScript = "corvel-install-access-helper";

}  // namespace

// If the link cannot be read, the program path is passed on empty, which skips the search beside
// the program. The error_code overloads keep file system errors from throwing here.
LinuxPermissionGuide::LinuxPermissionGuide(const PosixFileSystem& files) : files_(files) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    installCommand_ = installCommandFor(
        error ? std::filesystem::path() : program, CORVEL_SOURCE_DIR,
        LinuxSettingsLocations::findOnPath(installedScript), [](const std::filesystem::path& path) {
            std::error_code ignored;
            return std::filesystem::exists(path, ignored);
        });
}

// For "fr" this tries linux-permissions.fr.md and falls back to linux-permissions.md. English goes
// straight to the plain name, which has no language part.
std::optional<std::filesystem::path> LinuxPermissionGuide::page(std::string_view code) const {
    const std::string name(pageName);
    if (code != "en") {
        if (auto translated = files_.documentation(name + '.' + std::string(code) + ".md")) {
            return translated;
        }
    }
    return files_.documentation(name + ".md");
}

bool LinuxPermissionGuide::helperInstalled() const {
    return AccessBrokerClient::installed(std::string(access::defaultSocketPath));
}

std::string LinuxPermissionGuide::installCommandFor(const std::filesystem::path& program,
                                                    const std::filesystem::path& sourceTree,
                                                    const std::optional<std::string>& onPath,
                                                    const Exists& exists) {
    if (!program.empty()) {
        const auto beside = program.parent_path() / installedScript;
        if (exists(beside)) {
            std::error_code error;
            // The comparison by text comes first and needs no disk access; equivalent() then
            // catches two paths that reach one file through links. If it fails it returns false,
            // and the full path is given, which works whatever the PATH holds.
            const bool same = onPath && (std::filesystem::path(*onPath).lexically_normal() ==
                                             beside.lexically_normal() ||
                                         std::filesystem::equivalent(*onPath, beside, error));
            return same ? std::string(installedScript) : beside.string();
        }
    }
    if (!sourceTree.empty()) {
        const auto script = sourceTree / "scripts" / "install-access-helper";
        if (exists(script)) return script.string();
    }
    // Nothing was found on disk, so this name is a last resort and may not resolve.
    return std::string(installedScript);
}

}  // namespace corvel
