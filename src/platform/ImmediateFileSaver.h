// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include "platform/FileSaver.h"
#include "platform/FileSystem.h"

namespace corvel {

// Writes every save at once, on the caller's thread, and reports a failure before returning.
class ImmediateFileSaver final : public FileSaver {
  public:
    explicit ImmediateFileSaver(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

    void noteStored(const std::filesystem::path&, std::string_view) override {}
    void save(const std::filesystem::path& path, std::string bytes,
              FailureHandler failed) override {
        if (const Status written = fileSystem_.replaceAtomically(path, bytes); !written.ok()) {
            if (failed) failed(written.error);
        }
    }
    void flush() override {}

  private:
    FileSystem& fileSystem_;
};

}  // namespace corvel
