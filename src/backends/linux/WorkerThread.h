// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "backends/linux/TaskMailbox.h"

namespace corvel {

// A thread that runs the work handed to it, in order, and nothing else: where output that may
// block (standard output, a recording file) is written, so that the threads producing it never
// wait for it.
class WorkerThread {
  public:
    using Task = TaskMailbox::Task;

    // `name` shows in `top -H` and debuggers (at most 15 characters).
    explicit WorkerThread(std::string name);
    // Runs what was handed over, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread; never blocks.
    void perform(Task task) { mailbox_.push(std::move(task)); }

  private:
    void run();

    std::string name_;
    TaskMailbox mailbox_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace corvel
