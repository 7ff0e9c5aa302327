// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace corvel {

// How a file the program rewrites whole after every change (the settings file) reaches the
// disk. A back end may write each save at once, or gather quick successions of saves into
// fewer writes made away from the caller's loop; either way each write replaces the file
// atomically, and a save of the bytes the file already holds may write nothing.
class FileSaver {
  public:
    using FailureHandler = std::function<void(const std::string& error)>;

    virtual ~FileSaver() = default;

    // The file at `path` holds `bytes` now (as just read).
    virtual void noteStored(const std::filesystem::path& path, std::string_view bytes) = 0;
    // Has the file at `path` replaced by `bytes`. A write that fails calls `failed` with the
    // reason on the saving thread, during this call or on a later turn of its run loop; the
    // file then stays as it was.
    virtual void save(const std::filesystem::path& path, std::string bytes,
                      FailureHandler failed) = 0;
    // Writes what is still pending and returns once it is written (or has failed, reported as
    // above before returning).
    virtual void flush() = 0;
};

}  // namespace corvel
