#include "platform/linux/LinuxSettingsLocations.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <system_error>
#include <vector>

namespace corvel {

LinuxSettingsLocations::LinuxSettingsLocations(std::filesystem::path permissionsPage,
                                               std::filesystem::path autostartDirectory,
                                               Opener opener)
    : permissionsPage_(std::move(permissionsPage)),
      autostartDirectory_(std::move(autostartDirectory)),
      opener_(std::move(opener)) {}

bool LinuxSettingsLocations::open(SettingsLocation location) {
    switch (location) {
        case SettingsLocation::accessibility:
        case SettingsLocation::inputMonitoring:
            return opener_(fileUri(permissionsPage_));
        case SettingsLocation::loginItems: {
            // The folder may not exist before the first registration; show it all the same.
            std::error_code ignored;
            std::filesystem::create_directories(autostartDirectory_, ignored);
            return opener_(fileUri(autostartDirectory_));
        }
    }
    return false;
}

std::filesystem::path LinuxSettingsLocations::defaultPermissionsPage(const FileSystem& files) {
    // A package's build has no source tree to fall back to (an empty folder).
    const std::filesystem::path source = CORVEL_SOURCE_DOC_DIR;
    if (const auto resources = files.resourcesDirectory()) {
        const auto installed = *resources / "linux-permissions.md";
        if (files.exists(installed) || source.empty()) return installed;
    }
    return source / "linux-permissions.md";
}

std::string LinuxSettingsLocations::fileUri(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}

bool LinuxSettingsLocations::openWithXdgOpen(const std::string& uri) {
    // Everything the child needs is made before fork, which leaves only exec and _exit to it.
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(uri.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // A grandchild runs it, so nothing is left for this process to reap.
        if (::fork() == 0) {
            ::execvp("xdg-open", argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace corvel
