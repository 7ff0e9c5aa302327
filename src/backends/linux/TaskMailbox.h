// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace corvel {

// Hands work from any thread to one consumer without a lock: a producer pushes onto a
// lock-free list and wakes the consumer through an eventfd, which the consumer's loop watches;
// the consumer takes everything at once and runs it in the order it was handed in. Neither
// side ever waits for the other.
class TaskMailbox {
  public:
    using Task = std::function<void()>;

    // Throws std::system_error when the kernel gives no eventfd.
    TaskMailbox();
    // Tasks never run are destroyed without running.
    ~TaskMailbox();
    TaskMailbox(const TaskMailbox&) = delete;
    TaskMailbox& operator=(const TaskMailbox&) = delete;

    // Readable while tasks wait. The consumer's loop watches it and calls runPending().
    int fd() const { return fd_; }

    // Any thread.
    void push(Task task);
    // The consumer: runs every task handed in so far, oldest first; returns how many ran.
    // Tasks pushed meanwhile wait for the next call (the descriptor says so).
    std::size_t runPending();

  private:
    struct Node {
        Task task;
        Node* next = nullptr;
    };

    std::atomic<Node*> head_{nullptr};  // newest first
    int fd_;
};

}  // namespace corvel
