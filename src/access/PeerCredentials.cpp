// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/PeerCredentials.h"

#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace corvel {

namespace {

// The process's start time. The command name (field 2) is in parentheses and may hold spaces
// or parentheses itself, so the fields are counted from the last ')'.
std::optional<std::uint64_t> startTimeOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!file || !std::getline(file, text)) return std::nullopt;
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Field 3 is the first after the name; the start time is field 22.
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

}  // namespace

Result<PeerCredentials> PeerCredentials::of(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return Result<PeerCredentials>::failure(
            std::string("cannot read the peer's credentials: ") + std::strerror(errno));
    }
    if (credentials.pid <= 0) {
        return Result<PeerCredentials>::failure("the peer has no process in this namespace");
    }
    const auto startTime = startTimeOf(credentials.pid);
    if (!startTime) {
        return Result<PeerCredentials>::failure("the peer's process " +
                                                std::to_string(credentials.pid) + " is gone");
    }
    return Result<PeerCredentials>::success(
        {credentials.pid, credentials.uid, credentials.gid, *startTime});
}

std::string PeerCredentials::describe() const {
    return "pid " + std::to_string(pid) + " (uid " + std::to_string(uid) + ")";
}

}  // namespace corvel
