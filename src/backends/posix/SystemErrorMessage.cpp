// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/SystemErrorMessage.h"

#include <cerrno>
#include <system_error>

namespace corvel {

// The numbers listed give fixed English wording that does not depend on the system's own texts.
// Any other number, such as EXDEV from a rename across file systems, falls to the default, where
// the standard library's text is wrapped as literal text. Every number therefore yields a message,
// and callers such as describe in PosixFileSystem.cpp need no check of their own.
UserMessage systemErrorMessage(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
            return UserMessage("Permission denied");
        case EPERM:
            return UserMessage("Operation not permitted");
        case EROFS:
            return UserMessage("Read-only file system");
        case ENOSPC:
            return UserMessage("No space left on device");
        case EDQUOT:
            return UserMessage("Disk quota exceeded");
        case ENOENT:
            return UserMessage("No such file or directory");
        case ENOTDIR:
            return UserMessage("Not a directory");
        case EISDIR:
            return UserMessage("Is a directory");
        case EEXIST:
            return UserMessage("File exists");
        case EIO:
            return UserMessage("Input/output error");
        case ENAMETOOLONG:
            return UserMessage("File name too long");
        default:
            // Thread-safe, unlike strerror: files are also written by a thread of their own.
            return UserMessage::literalText(std::generic_category().message(errorNumber));
    }
}

}  // namespace corvel
