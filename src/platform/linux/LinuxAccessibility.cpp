#include "platform/linux/LinuxAccessibility.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Log.h"

namespace corvel {

bool LinuxAccessibility::canOpen(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool LinuxAccessibility::isTrusted(bool prompt) {
    bool trusted = canOpen(uinputPath_, O_WRONLY);
    if (trusted && mice_) {
        for (const MouseNode& mouse : mice_->mice()) {
            if (!canOpen(mouse.devnode, O_RDWR)) {
                trusted = false;
                break;
            }
        }
    }
    if (prompt && !trusted) {
        Log::line(
            "⚠️ Linux has no permission prompt: install Corvel's udev rule to give it the "
            "mouse "
            "and uinput (see docs/linux-permissions.md)");
    }
    return trusted;
}

bool LinuxAccessibility::preflightListenEventAccess() {
    if (!mice_) return false;
    for (const MouseNode& mouse : mice_->mice()) {
        if (!canOpen(mouse.devnode, O_RDONLY)) return false;
    }
    return true;
}

}  // namespace corvel
