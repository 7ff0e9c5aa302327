// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxAccessibility.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Log.h"

namespace corvel {

// Answers whether the mice and uinput are within reach, from the broker's last standing once one
// is set, otherwise by opening each node and closing it again. setBrokerStanding switches between
// the two for good, since nothing empties broker_ afterwards.
bool LinuxAccessibility::canOpen(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The nodes as Corvel opens them without the broker: mice read only, uinput for writing.
bool LinuxAccessibility::directAccess() const {
    if (!canOpen(uinputPath_, O_WRONLY)) return false;
    // Without a device list, uinput alone decides; an empty list gives the same answer.
    if (!mice_) return true;
    for (const MouseNode& mouse : mice_->mice()) {
        if (!canOpen(mouse.devnode, O_RDONLY)) return false;
    }
    return true;
}

bool LinuxAccessibility::isTrusted(bool prompt) {
    // A broker that has granted nothing still means no: the nodes are not tried as a fallback.
    const bool trusted = broker_ ? broker_->granted : directAccess();
    if (prompt && !trusted) {
        Log::line(
            broker_
                ? "⚠️ Linux has no permission prompt: Corvel's access broker gives it the "
                  "mouse and uinput while this session is the active one (corvel --check "
                  "says what stands in the way)"
                : "⚠️ Linux has no permission prompt: corvel --check says what Corvel needs "
                  "for the mouse and uinput, and the command that gives it");
    }
    return trusted;
}

bool LinuxAccessibility::preflightListenEventAccess() {
    return broker_ && broker_->granted && broker_->modifiersWatched;
}

void LinuxAccessibility::setBrokerStanding(BrokerStanding standing) {
    // An empty broker_ differs from every standing, so the first call emits even when both flags
    // are false. The new standing is stored before emitting, so listeners that ask again get the
    // new answer.
    const bool changed = broker_ != standing;
    broker_ = standing;
    if (changed) answersChanged.emit();
}

}  // namespace corvel
