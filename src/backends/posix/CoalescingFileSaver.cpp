// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/CoalescingFileSaver.h"

#include <algorithm>
#include <utility>

namespace corvel {

CoalescingFileSaver::CoalescingFileSaver(RunLoop& runLoop, const Clock& clock,
                                         FileSystem& fileSystem)
    : runLoop_(runLoop), clock_(clock), fileSystem_(fileSystem) {}

CoalescingFileSaver::~CoalescingFileSaver() {
    flush();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void CoalescingFileSaver::noteStored(const std::filesystem::path& path, std::string_view bytes) {
    stored_[path] = std::string(bytes);
    const bool queued = std::any_of(pending_.begin(), pending_.end(),
                                    [&](const Write& write) { return write.path == path; });
    if (!queued && inFlight_ == 0) expected_[path] = std::string(bytes);
}

void CoalescingFileSaver::save(const std::filesystem::path& path, std::string bytes,
                               FailureHandler failed) {
    collect();
    if (const auto known = expected_.find(path); known != expected_.end() && known->second == bytes)
        return;
    expected_[path] = bytes;
    const auto same = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const Write& write) { return write.path == path; });
    // Back to what the file holds (a switch turned on and off again): the write waiting is
    // not needed.
    const auto stored = stored_.find(path);
    const bool asStored = stored != stored_.end() && stored->second == bytes && inFlight_ == 0;
    if (same != pending_.end() && asStored) {
        pending_.erase(same);
        return;
    }
    Write write{path, std::move(bytes), std::move(failed)};
    if (same != pending_.end()) {
        *same = std::move(write);
    } else {
        pending_.push_back(std::move(write));
    }
    // The first save after a quiet spell goes out on the next turn, so that the saves one
    // change makes together are written once.
    if (!timer_ || !timer_->isValid())
        arm(std::max(0.0, lastHandOff_ + interval - clock_.mediaTime()));
}

void CoalescingFileSaver::arm(double delay) {
    timer_ = runLoop_.scheduleTimer(delay, false, RunLoop::Mode::commonModes, [this] { tick(); });
}

// Hands what is pending to the writer, and keeps turning every interval while anything is
// pending or being written, to hear how each write went.
void CoalescingFileSaver::tick() {
    collect();
    if (!pending_.empty()) handOff();
    if (!pending_.empty() || inFlight_ > 0) arm(interval);
}

void CoalescingFileSaver::handOff() {
    lastHandOff_ = clock_.mediaTime();
    {
        const std::lock_guard lock(mutex_);
        for (Write& write : pending_) {
            // A write the writer has not started yet is replaced by the newer bytes.
            const auto older = std::find_if(queue_.begin(), queue_.end(), [&](const Write& queued) {
                return queued.path == write.path;
            });
            if (older != queue_.end()) {
                *older = std::move(write);
            } else {
                queue_.push_back(std::move(write));
                ++inFlight_;
            }
        }
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    pending_.clear();
    work_.notify_one();
}

void CoalescingFileSaver::collect() {
    std::vector<Written> outcomes;
    {
        const std::lock_guard lock(mutex_);
        outcomes.swap(outcomes_);
    }
    for (Written& outcome : outcomes) {
        --inFlight_;
        const std::filesystem::path& path = outcome.write.path;
        if (outcome.status.ok()) {
            stored_[path] = std::move(outcome.write.bytes);
            continue;
        }
        // The file holds what it held before. Unless newer bytes are on their way, that is
        // what it will hold, and the next save of anything else writes again.
        if (const auto known = expected_.find(path);
            known != expected_.end() && known->second == outcome.write.bytes) {
            const auto stored = stored_.find(path);
            if (stored != stored_.end()) {
                known->second = stored->second;
            } else {
                expected_.erase(known);
            }
        }
        if (outcome.write.failed) outcome.write.failed(outcome.status.error);
    }
}

void CoalescingFileSaver::flush() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!pending_.empty()) handOff();
    waitUntilWritten();
    collect();
}

void CoalescingFileSaver::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void CoalescingFileSaver::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Write write = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        Status status = fileSystem_.replaceAtomically(write.path, write.bytes);
        lock.lock();
        writing_ = false;
        outcomes_.push_back({std::move(write), std::move(status)});
        written_.notify_all();
    }
}

}  // namespace corvel
