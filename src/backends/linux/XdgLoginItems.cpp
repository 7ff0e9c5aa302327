// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/XdgLoginItems.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "backends/posix/SystemErrorMessage.h"

namespace corvel {

namespace {

// One argument of an Exec key: quoted, with the characters desktop entries reserve inside
// quotes escaped, then escaped once more as a string value, and '%' doubled so it is not taken
// for a field code.
std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        // The first escaping, for the quoted argument: a"b becomes "a\"b" once the closing quote
        // is on.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') {
            // The second escaping doubles each backslash, those just added included: a quote in
            // the path ends up as \\" and a backslash as four.
            value += "\\\\";
        } else if (c == '%') {
            value += "%%";
        } else {
            value += c;
        }
    }
    return value;
}

}  // namespace

std::optional<std::filesystem::path> XdgLoginItems::defaultAutostartDirectory() {
    // A relative or empty value is passed over as if unset, so the folder never depends on the
    // working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / "autostart";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "autostart";
    return std::nullopt;
}

std::string XdgLoginItems::currentExecutable() {
    std::error_code error;
    // With an error_code a failed read of the link is reported, not thrown, and leads to the
    // fallback name.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("corvel") : path.string();
}

std::optional<std::string> XdgLoginItems::desktopEntry(std::string_view executable) {
    for (const char c : executable) {
        // A newline in the path would end the Exec line and start another key. The cast matters
        // where char is signed: the bytes of UTF-8 names from 0x80 up would be negative there and
        // be rejected as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvel\n"
           "Comment=Smooth scrolling, button remapping and gestures for your mouse\n"
           "Exec=" +
           execArgument(executable) +
           "\n"
           "Icon=corvel\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int XdgLoginItems::status() const {
    return fileSystem_.exists(entryPath()) ? LoginItems::enabled : LoginItems::notRegistered;
}

Status XdgLoginItems::registerItem() {
    const auto entry = desktopEntry(executable_);
    // Checked before the disk is touched, so a path that cannot be written leaves no folder behind
    // and an existing entry as it was.
    if (!entry) {
        return Status::failure(
            std::string("The program's path cannot be written in an autostart entry."));
    }
    if (Status created = fileSystem_.createDirectories(directory_); !created.ok()) return created;
    return fileSystem_.replaceAtomically(entryPath(), *entry);
}

Status XdgLoginItems::unregisterItem() {
    std::error_code error;
    std::filesystem::remove(entryPath(), error);  // an absent entry is already unregistered
    if (error) {
        return Status::failure(UserMessage(
            "could not remove %@: %@",
            {UserMessage::literalText(entryPath().string()), systemErrorMessage(error.value())}));
    }
    return Status::success();
}

}  // namespace corvel
