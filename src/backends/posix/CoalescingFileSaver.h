// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/Result.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {

// Saves for a desktop program: the caller's state has changed already, the disk follows on a
// writer thread of its own, so neither the run loop's turn nor anything waiting on it pays
// for the fsyncs. While saves keep coming (a slider being dragged) a file is written at most
// once per `interval`, with its latest bytes, and once more after the last save, so the end
// of the drag is on disk. A save of the bytes the file holds (as last written, or as read)
// writes nothing. The timing runs on the run loop and its clock, so tests drive it in virtual
// time; failures are reported on the run loop's thread.
class CoalescingFileSaver final : public FileSaver {
  public:
    static constexpr double interval = 0.25;

    CoalescingFileSaver(RunLoop& runLoop, const Clock& clock, FileSystem& fileSystem);
    // Flushes, then ends the writer thread.
    ~CoalescingFileSaver() override;
    CoalescingFileSaver(const CoalescingFileSaver&) = delete;
    CoalescingFileSaver& operator=(const CoalescingFileSaver&) = delete;

    void noteStored(const std::filesystem::path& path, std::string_view bytes) override;
    void save(const std::filesystem::path& path, std::string bytes, FailureHandler failed) override;
    void flush() override;

    // Blocks until the writer thread has written everything handed to it (for tests, which
    // then turn the run loop to hear of the outcome).
    void waitUntilWritten();

  private:
    struct Write {
        std::filesystem::path path;
        std::string bytes;
        FailureHandler failed;
    };
    struct Written {
        Write write;
        Status status;
    };

    void arm(double delay);
    void tick();
    void handOff();
    void collect();
    void writerLoop();

    RunLoop& runLoop_;
    const Clock& clock_;
    FileSystem& fileSystem_;

    // The run loop's side.
    std::vector<Write> pending_;  // one per file, not handed to the writer yet
    // What each file holds as far as known (read or written), and what it will hold once
    // every write pending or handed over is done; absent: unknown.
    std::map<std::filesystem::path, std::string> stored_;
    std::map<std::filesystem::path, std::string> expected_;
    double lastHandOff_ = -interval;
    std::size_t inFlight_ = 0;  // handed to the writer, outcome not collected yet
    std::shared_ptr<Timer> timer_;

    // Shared with the writer thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable written_;
    std::deque<Write> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<Written> outcomes_;
    std::thread writer_;  // started with the first write
};

}  // namespace corvel
