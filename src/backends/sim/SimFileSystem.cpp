// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "backends/posix/SystemErrorMessage.h"

namespace corvel {

// Gives the program a real directory tree in a new temporary folder, removed again on destruction,
// and passes operations to the POSIX base class unless a failure switch is set. The switches are
// read on each call, so a test can turn one on or off between operations.
std::filesystem::path SimFileSystem::makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-sim-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so it needs a mutable
    // buffer, and pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder for the simulated file system");
    }
    return pattern;
}

SimFileSystem::SimFileSystem() : PosixFileSystem(std::nullopt), root_(makeRoot()) {
    flushToDisk_ = false;
}

SimFileSystem::~SimFileSystem() {
    // The error_code form reports a failed removal without throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::optional<std::filesystem::path> SimFileSystem::applicationSupportDirectory() const {
    if (noApplicationSupportDirectory) return std::nullopt;
    return root_ / "Library" / "Application Support";
}

Status SimFileSystem::createDirectories(const std::filesystem::path& path) {
    if (failCreateDirectories) {
        return Status::failure(
            UserMessage("could not create folder %@: %@",
                        {UserMessage::literalText(path.string()), systemErrorMessage(EACCES)}));
    }
    return PosixFileSystem::createDirectories(path);
}

Result<std::string> SimFileSystem::readFile(const std::filesystem::path& path) const {
    if (failReads) {
        return Result<std::string>::failure("could not read " + path.string() +
                                            ": Input/output error");
    }
    return PosixFileSystem::readFile(path);
}

Result<std::string> SimFileSystem::readFileUpTo(const std::filesystem::path& path,
                                                std::size_t maxBytes) const {
    // Goes through readFile() so that both calls fail with the same message.
    if (failReads) return readFile(path);
    return PosixFileSystem::readFileUpTo(path, maxBytes);
}

Status SimFileSystem::replaceAtomically(const std::filesystem::path& path, std::string_view data) {
    // Failed attempts count too: one write refused for space and one that succeeds give 2, with a
    // single onReplace call.
    ++writeCount_;
    if (failWritesNoSpace) {
        return Status::failure(
            UserMessage("could not write %@: %@",
                        {UserMessage::literalText(path.string()), systemErrorMessage(ENOSPC)}));
    }
    Status written = PosixFileSystem::replaceAtomically(path, data);
    if (written.ok() && onReplace) onReplace(path, data);
    return written;
}

}  // namespace corvel
