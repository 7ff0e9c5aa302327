// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/TaskMailbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace corvel {

TaskMailbox::TaskMailbox() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

TaskMailbox::~TaskMailbox() {
    Node* node = head_.exchange(nullptr, std::memory_order_acquire);
    while (node) {
        delete std::exchange(node, node->next);
    }
    ::close(fd_);
}

void TaskMailbox::push(Task task) {
    auto* node = new Node{std::move(task), head_.load(std::memory_order_relaxed)};
    while (!head_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
    // The counter cannot realistically overflow; a failed write would only leave the tasks for
    // the next wake-up.
    const std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
}

std::size_t TaskMailbox::runPending() {
    // Cleared before the list is taken: a push that lands after the exchange wakes the next call.
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
    Node* newestFirst = head_.exchange(nullptr, std::memory_order_acquire);
    Node* oldestFirst = nullptr;
    while (newestFirst) {
        Node* next = newestFirst->next;
        newestFirst->next = oldestFirst;
        oldestFirst = newestFirst;
        newestFirst = next;
    }
    std::size_t ran = 0;
    while (oldestFirst) {
        Node* node = oldestFirst;
        oldestFirst = node->next;
        node->task();
        delete node;
        ++ran;
    }
    return ran;
}

}  // namespace corvel
