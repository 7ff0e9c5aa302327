// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/EvdevReader.h"

#include <libevdev/libevdev.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <utility>

namespace corvel {
namespace {

bool isSynReport(const input_event& ev) {
    return ev.type == EV_SYN && ev.code == SYN_REPORT;
}

void stamp(input_event& ev, double seconds) {
    const long long microseconds = std::llround(seconds * 1e6);
    ev.input_event_sec = static_cast<decltype(ev.input_event_sec)>(microseconds / 1'000'000);
    ev.input_event_usec = static_cast<decltype(ev.input_event_usec)>(microseconds % 1'000'000);
}

}  // namespace

EvdevReader::EvdevReader(int fd, libevdev* device, std::function<double()> now)
    : fd_(fd), device_(device), now_(std::move(now)) {}

EvdevReader::~EvdevReader() {
    libevdev_free(device_);
    ::close(fd_);
}

EvdevReader::Batch EvdevReader::readBatch(FrameSink& sink) {
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        if (errno == EAGAIN) return {};
        return {Batch::Status::failed, errno};
    }
    const std::size_t count = static_cast<std::size_t>(got) / sizeof(input_event);
    for (std::size_t i = 0; i < count; ++i) {
        const input_event& ev = buffer_[i];
        if (ev.type == EV_SYN && ev.code == SYN_DROPPED) {
            if (!resync(sink)) return {};
            break;  // what followed in this batch is part of the loss
        }
        if (ev.type == EV_KEY && ev.value != 2)
            (void)libevdev_set_event_value(device_, EV_KEY, ev.code, ev.value);
        if (!append(ev, sink)) return {};
    }
    // A short read means the kernel had nothing more: no need to ask again.
    if (count < buffer_.size()) return {};
    return {Batch::Status::more, 0};
}

bool EvdevReader::append(const input_event& ev, FrameSink& sink) {
    frame_[frameLength_++] = ev;
    if (!isSynReport(ev) && frameLength_ < frame_.size()) return true;
    const std::size_t length = std::exchange(frameLength_, 0);
    return sink.frame({frame_.data(), length});
}

// The kernel lost events: the frame under way is incomplete and dropped, and libevdev reports
// how the device's state differs from what was last seen (a button that went down meanwhile).
bool EvdevReader::resync(FrameSink& sink) {
    frameLength_ = 0;
    input_event ev{};
    if (libevdev_next_event(device_, LIBEVDEV_READ_FLAG_FORCE_SYNC, &ev) !=
        LIBEVDEV_READ_STATUS_SYNC)
        return true;
    // The differences are news of now, whatever time libevdev gives them.
    const double at = now_();
    bool goOn = true;
    while (goOn && libevdev_next_event(device_, LIBEVDEV_READ_FLAG_SYNC, &ev) ==
                       LIBEVDEV_READ_STATUS_SYNC) {
        stamp(ev, at);
        goOn = append(ev, sink);
    }
    frameLength_ = 0;
    return goOn;
}

}  // namespace corvel
