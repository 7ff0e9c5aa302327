// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "backends/linux/WorkerThread.h"

namespace corvel {

// The desktop program's log sink: lines go to a thread of their own that writes them to
// standard output, so that a slow or blocked output (a full pipe, a paused terminal) never
// holds up the thread that logs, the input loop above all. Lines keep their order per thread.
// Past `maxPending` lines not yet written, further ones are dropped, and a line says how many
// where they would have been.
class LogWriter {
  public:
    explicit LogWriter(std::FILE* out = stdout, std::size_t maxPending = 4096);
    // Writes what is pending first.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Any thread; never blocks on the output.
    void write(std::string_view line);

  private:
    std::FILE* out_;
    std::size_t maxPending_;
    std::atomic<std::size_t> pending_{0};
    std::atomic<std::size_t> dropped_{0};
    WorkerThread writer_{"corvel-log"};  // last: it goes first, writing what is left
};

}  // namespace corvel
