// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/DirectInputAccess.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace corvel {

namespace {

// Opens the mouse and uinput nodes with the process's own rights and reports through the callback
// before returning. A failed open passes its errno to a describe function, which turns the likely
// causes into advice and leaves the rest to strerror. On success the callback receives ownership
// of the descriptor.
std::string describeMouseError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
            return "The mouse at " + path + " disappeared before it could be opened";
        case EACCES:
        case EPERM:
            return "No permission to open " + path +
                   "; corvel --check says how to give Corvel access";
        default:
            return "Cannot open the mouse at " + path + ": " + std::strerror(error);
    }
}

// ENXIO joins the missing cases here, unlike for a mouse.
std::string describeUinputError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return path + " is missing: load the uinput module (sudo modprobe uinput)";
        case EACCES:
        case EPERM:
            return "No permission to write " + path +
                   "; corvel --check says how to give Corvel access";
        default:
            return "Cannot open " + path + ": " + std::strerror(error);
    }
}

}  // namespace

void DirectInputAccess::openMouse(const MouseNode& node, MouseDone done) {
    // Non-blocking, so a read with nothing pending returns EAGAIN, which EvdevReader takes as
    // drained; close-on-exec keeps the descriptor out of programs started later.
    UniqueFd fd(::open(node.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        done(Result<OpenedMouse>::failure(describeMouseError(node.devnode, errno)));
        return;
    }
    done(Result<OpenedMouse>::success({{}, std::move(fd)}));
}

void DirectInputAccess::openUinput(UinputDone done) {
    UniqueFd fd(::open(uinputPath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        done(Result<UniqueFd>::failure(describeUinputError(uinputPath_, errno)));
        return;
    }
    done(Result<UniqueFd>::success(std::move(fd)));
}

}  // namespace corvel
