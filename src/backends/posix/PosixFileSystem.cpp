// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "backends/posix/SystemErrorMessage.h"

namespace corvel {

namespace {

// `what` is "could not write" and the like: the key is "could not write %@: %@".
UserMessage describe(const std::string& what, const std::filesystem::path& path, int error) {
    return UserMessage(what + " %@: %@",
                       {UserMessage::literalText(path.string()), systemErrorMessage(error)});
}

// Writes everything, retrying short writes and interrupted calls.
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // The call may take fewer bytes than asked for, so the pointer and the count move on by
        // what was accepted. On failure errno is left as write set it, for the caller to report.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// POSIX has no call that only reads the mask: umask returns the old value while setting a new one,
// so the old one is put straight back.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::optional<std::filesystem::path> dataDirectory,
                                 std::optional<std::filesystem::path> settingsDirectory)
    : dataDirectory_(std::move(dataDirectory)), settingsDirectory_(std::move(settingsDirectory)) {}

std::optional<std::filesystem::path> PosixFileSystem::settingsDirectory() const {
    return settingsDirectory_ ? settingsDirectory_ : FileSystem::settingsDirectory();
}

std::optional<std::filesystem::path> PosixFileSystem::resourcesDirectory() const {
    std::error_code error;
    // On Linux this link names the running executable. If it cannot be read, the empty path makes
    // resourcesDirectoryFor skip the installed folder and try the source tree.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return resourcesDirectoryFor(error ? std::filesystem::path() : program,
                                 CORVEL_INSTALLED_RESOURCE_DIR, CORVEL_SOURCE_RESOURCE_DIR);
}

std::optional<std::filesystem::path> PosixFileSystem::resourcesDirectoryFor(
    const std::filesystem::path& program, const std::filesystem::path& installedRelative,
    const std::filesystem::path& source) {
    std::error_code error;
    if (!program.empty()) {
        // The relative path starts at the program's folder, not the working directory:
        // "/opt/x/bin/app" with "../share/app" gives "/opt/x/share/app". The ".." is resolved on
        // the text alone, without looking at the disk.
        const auto installed = (program.parent_path() / installedRelative).lexically_normal();
        // The overload taking an error code returns false instead of throwing, so a folder that
        // cannot be examined counts as absent.
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    if (std::filesystem::is_directory(source, error)) return source;
    return std::nullopt;
}

std::optional<std::filesystem::path> PosixFileSystem::documentation(
    const std::filesystem::path& fileName) const {
    // A resource folder that exists but lacks this page does not end the search; the source tree's
    // documentation is tried next.
    if (const auto resources = resourcesDirectory()) {
        if (auto installed = *resources / fileName; exists(installed)) return installed;
    }
    // A packaged build has no source tree to fall back to (an empty folder).
    if (const std::filesystem::path docs = CORVEL_SOURCE_DOC_DIR; !docs.empty()) {
        if (auto source = docs / fileName; exists(source)) return source;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> PosixFileSystem::applicationSupportDirectory() const {
    if (dataDirectory_) return dataDirectory_;
    // Only an absolute path is accepted. An unset, empty or relative value falls through to HOME,
    // which must pass the same test, so the result never depends on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return std::nullopt;
}

// An error while looking, such as a parent folder that may not be searched, is answered with false
// rather than an exception.
bool PosixFileSystem::exists(const std::filesystem::path& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

Status PosixFileSystem::createDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    // Missing parents are created too, and a folder that is already there is no error, so calling
    // this again succeeds.
    std::filesystem::create_directories(path, ec);
    if (ec) return Status::failure(describe("could not create folder", path, ec.value()));
    return Status::success();
}

Result<std::string> PosixFileSystem::readFile(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::failure(describe("could not open", path, errno).english());
    std::ostringstream contents;
    // An empty file sets the fail bit on contents, not on in, so it still comes back as a
    // successful empty string.
    contents << in.rdbuf();
    if (in.bad()) {
        return Result<std::string>::failure(describe("could not read", path, errno).english());
    }
    return Result<std::string>::success(std::move(contents).str());
}

Result<std::string> PosixFileSystem::readFileUpTo(const std::filesystem::path& path,
                                                  std::size_t maxBytes) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::failure(describe("could not open", path, errno).english());
    std::string contents;
    std::array<char, 65536> chunk;
    // The last read usually comes up short and sets the fail bit, but gcount still reports what
    // arrived, so the tail is handled before the loop ends. A file of 70000 bytes is read as 65536
    // and then 4464.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Tested before appending, so contents never grows past maxBytes. A file of exactly
        // maxBytes is accepted; one byte more is refused.
        if (contents.size() + got > maxBytes) {
            return Result<std::string>::failure(path.string() + " is larger than " +
                                                std::to_string(maxBytes) + " bytes");
        }
        contents.append(chunk.data(), got);
    }
    if (in.bad()) {
        return Result<std::string>::failure(describe("could not read", path, errno).english());
    }
    return Result<std::string>::success(std::move(contents));
}

// The data goes to a temporary file that is then renamed over path, so a reader sees either the
// old contents or the new ones, never a part. Any failure up to and including the rename leaves
// the old file as it was.
Status PosixFileSystem::replaceAtomically(const std::filesystem::path& path,
                                          std::string_view data) {
    // The temporary file must be in the target's own folder, because rename does not work across
    // file systems. A bare file name has no parent path, hence ".".
    const auto folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "." + string at -O3.
    std::string hidden(".");
    // For "a.json" this gives ".a.json.XXXXXX". mkstemp needs the six X's at the end and
    // overwrites them in place, so afterwards pattern holds the real name that the unlink and the
    // rename use.
    hidden.append(path.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / hidden).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Status::failure(describe("could not create a temporary file in", folder, errno));

    // `error` is taken before anything else can change errno.
    const auto fail = [&](const std::string& what, int error, bool close) {
        // The flag is false once close has been called, even if it failed: the descriptor number
        // may already belong to another file.
        if (close) ::close(fd);
        ::unlink(pattern.c_str());
        return Status::failure(describe(what, path, error));
    };
    if (!writeAll(fd, data)) return fail("could not write", errno, true);
    // A replaced file keeps its permissions; a new one gets the usual ones for the user's umask.
    struct stat existing {};
    // mkstemp creates the file readable and writable by its owner alone, so the mode has to be set
    // explicitly. The mask 07777 drops the file type bits from st_mode; for a new file a umask of
    // 022 gives 0644.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                             : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0) return fail("could not set the permissions of", errno, true);
    // The contents must reach the disk before the rename does, or a crash in between could leave
    // path naming a file whose data was never written.
    if (flushToDisk_ && ::fsync(fd) != 0) return fail("could not flush", errno, true);
    // Some file systems report a delayed write error only here, so this is checked while the old
    // file is still in place.
    if (::close(fd) != 0) return fail("could not close", errno, false);
    if (::rename(pattern.c_str(), path.c_str()) != 0)
        return fail("could not replace", errno, false);

    // Make the rename itself durable.
    if (const int dir = flushToDisk_ ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // Once the rename is done path holds the new data, so the outcome of flushing the folder does
    // not alter the result.
    return Status::success();
}

Status PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing file at the target is replaced. Moving to another file system fails with EXDEV,
    // and the message names only the source.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Status::failure(describe("could not rename", from, errno));
    }
    return Status::success();
}

}  // namespace corvel
