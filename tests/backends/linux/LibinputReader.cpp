// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibinputReader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <libinput.h>
#include <libudev.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>

// MARK: - What umockdev 0.17 leaves to the test
//
// Both functions are defined by the test program itself, so they stand in front of libudev's
// and the C library's for every caller, libinput included; they answer differently only for
// the one node a reader has made and open, and pass every other call on.

namespace {

// The two functions below have fixed C signatures with no room for a reader, so what they need is
// kept in globals, and that allows for one reader at a time. The constant initialisation matters
// because either function may be called before this program's dynamic initialisers have run. The
// mutex guards the path; the descriptor and the device number are atomics, so fstat64 takes no
// lock.
constinit std::mutex hosted;
constinit char hostedSyspath[256] = "";
constinit std::atomic<int> hostedFd{-1};
constinit std::atomic<dev_t> hostedDevnum{0};

template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT searches the objects loaded after this one. An ordinary lookup would find the
    // function defined here, which would then call itself.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Umockdev keeps no udev database, so no device it emulates counts as initialised by udev, and
// libinput's path backend waits two seconds for that before it gives up on the node.
extern "C" int udev_device_get_is_initialized(struct udev_device* device) {
    static const auto real = next<int (*)(struct udev_device*)>("udev_device_get_is_initialized");
    if (device) {
        const char* syspath = udev_device_get_syspath(device);
        std::lock_guard guard(hosted);
        // An empty path means that no reader exists. Only an exact match gets the fixed answer, so
        // the node's parent and all other devices keep the real one.
        if (syspath && hostedSyspath[0] != '\0' && std::strcmp(syspath, hostedSyspath) == 0)
            return 1;
    }
    return real ? real(device) : 0;
}

// Libinput checks that the descriptor it opened is the device udev described, by its device
// number; the emulated node's descriptor is a pseudo-terminal that reports none.
extern "C" int fstat64(int fd, struct stat64* buffer) noexcept {
    static const auto real = next<int (*)(int, struct stat64*)>("fstat64");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fd, buffer);
    // Only a successful result is changed. The test for fd >= 0 keeps the -1 that means "no node
    // open" from ever matching a caller's descriptor.
    if (result == 0 && fd >= 0 && fd == hostedFd.load()) {
        buffer->st_rdev = hostedDevnum.load();
        // The file type is replaced and the permission bits stay: a mode of 0100600 becomes
        // 020600.
        buffer->st_mode = S_IFCHR | (buffer->st_mode & 07777);
    }
    return result;
}

namespace corvel::test {

namespace {

// The one clock used for pacing, for the stamps in the events and for matching libinput's times to
// frames; mixing in another clock would break that matching. For example 12 s and 345678901 ns
// give 12345678.
std::int64_t monotonicMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

int openRestricted(const char* path, int flags, void*) {
    const int fd = ::open(path, flags);
    // Libinput expects a negative errno from this callback, not -1.
    if (fd < 0) return -errno;
    // Published before libinput gets the descriptor, so that its first fstat on it is already
    // answered with the hosted device number.
    hostedFd.store(fd);
    return fd;
}

void closeRestricted(int fd, void*) {
    // Forgotten before the close: once closed, the number can be given to another file, which
    // fstat64 would then describe as the mouse.
    if (hostedFd.load() == fd) hostedFd.store(-1);
    ::close(fd);
}

constexpr libinput_interface interface { openRestricted, closeRestricted };

// Libinput's complaints, kept for the message of a failure to open the node.
std::string& libinputLog() {
    static std::string log;
    return log;
}

// Appends to the shared text, since the constructor needs it only after libinput has returned. A
// message of more than 511 characters is cut.
void logHandler(libinput*, libinput_log_priority, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    libinputLog() += line;
}

// Sends the frame in a single write, with one stamp on all its records. Reports inside the given
// events are dropped and one is added at the end, so a frame of two movements and its own EV_SYN
// leaves as three records. A short write throws, because libinput would otherwise see half a
// frame.
void writeFrame(int fd, const std::vector<RawEvent>& events, std::int64_t stamp) {
    std::vector<input_event> out;
    out.reserve(events.size() + 1);
    auto push = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        input_event ev{};
        // The stamp is split into seconds and the rest: 12345678 becomes 12 s and 345678 µs.
        ev.input_event_sec = static_cast<decltype(ev.input_event_sec)>(stamp / 1'000'000);
        ev.input_event_usec = static_cast<decltype(ev.input_event_usec)>(stamp % 1'000'000);
        ev.type = type;
        ev.code = code;
        ev.value = value;
        out.push_back(ev);
    };
    for (const RawEvent& e : events) {
        if (e.type != EV_SYN) push(e.type, e.code, e.value);
    }
    push(EV_SYN, SYN_REPORT, 0);
    const auto bytes = static_cast<ssize_t>(out.size() * sizeof(input_event));
    if (::write(fd, out.data(), static_cast<std::size_t>(bytes)) != bytes)
        throw std::runtime_error("cannot write a frame into the libinput node");
}

}  // namespace

LibinputReader::LibinputReader(MockInput& input, const MouseSpec& capabilities, int eventNumber)
    : input_(input) {
    const std::string number = std::to_string(eventNumber);
    // The kernel's first 32 evdev nodes have minors from 64 on, so event5 is 13:69. The same
    // number goes into the udev description and into the hosted device number; libinput refuses
    // the node if the two differ.
    const int minor = 64 + eventNumber;
    devnode_ = "/dev/input/event" + number;
    const std::string inputPath = "/devices/virtual/input/input" + number;
    syspath_ = "/sys" + inputPath + "/event" + number;
    // What udev would know of a virtual mouse; MAJOR and MINOR are what libudev finds it by.
    const std::string description =
        "P: " + inputPath + "\nE: SUBSYSTEM=input\nE: ID_INPUT=1" +
        "\nE: ID_INPUT_MOUSE=1\n\nP: " + inputPath + "/event" + number + "\nN: input/event" +
        number + "\nE: DEVNAME=" + devnode_ + "\nE: SUBSYSTEM=input\nE: ID_INPUT=1" +
        "\nE: ID_INPUT_MOUSE=1\nE: MAJOR=13\nE: MINOR=" + std::to_string(minor) +
        "\nA: dev=13:" + std::to_string(minor) + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(input.testbed(), description.c_str(), &error)) {
        const std::string message = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add the libinput node: " + message);
    }
    // The name is passed with its length, without a terminator. The cast only satisfies the
    // parameter's type.
    umockdev_testbed_set_attribute_binary(
        input.testbed(), ("/sys" + inputPath).c_str(), "name",
        reinterpret_cast<guint8*>(const_cast<char*>(capabilities.name.data())),
        static_cast<gint>(capabilities.name.size()));
    // The node answers libevdev's questions; what it reads comes straight from the testbed's
    // end of the node, so that libinput's epoll sees it arrive.
    node_ = std::make_shared<FakeEvdevNode>(capabilities, input.clock());
    handler_ = umockdev_ioctl_base_new();
    // The signal holds a bare pointer to the node, so node_ must live as long as the handler can
    // be called; the destructor lets the handler go while node_ still exists.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(FakeEvdevNode::onIoctl), node_.get());
    if (!umockdev_testbed_attach_ioctl(input.testbed(), devnode_.c_str(), handler_, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot attach to " + devnode_);
    }
    {
        // Path and device number must be in place before the device is added below, since libinput
        // asks for both while it opens the node.
        std::lock_guard guard(hosted);
        std::snprintf(hostedSyspath, sizeof hostedSyspath, "%s", syspath_.c_str());
    }
    hostedDevnum.store(makedev(13U, static_cast<unsigned>(minor)));

    libinputLog().clear();
    libinput_ = libinput_path_create_context(&interface, this);
    if (!libinput_) throw std::runtime_error("libinput made no context");
    // Set before the device is added, so that the reason for a refusal is in the text of the
    // exception.
    libinput_log_set_handler(libinput_, logHandler);
    libinput_log_set_priority(libinput_, LIBINPUT_LOG_PRIORITY_ERROR);
    if (!libinput_path_add_device(libinput_, devnode_.c_str()))
        throw std::runtime_error("libinput did not open " + devnode_ + ": " + libinputLog());
    std::vector<LibinputScroll> none;
    dispatch(none, {}, 0);  // the device-added event
}

LibinputReader::~LibinputReader() {
    // Libinput goes first: releasing it closes the node through closeRestricted, which also clears
    // the hosted descriptor. Only then are the path and number withdrawn and the ioctl handler
    // detached.
    if (libinput_) libinput_unref(libinput_);
    {
        std::lock_guard guard(hosted);
        hostedSyspath[0] = '\0';
    }
    hostedDevnum.store(0);
    if (handler_) {
        umockdev_testbed_detach_ioctl(input_.testbed(), devnode_.c_str(), nullptr);
        g_object_unref(handler_);
    }
}

// Plays the frames in real time. Their own times give only the spacing; the events carry the
// monotonic time at which each was really written, and the scrolls returned are timed in seconds
// from the start of the replay.
std::vector<LibinputScroll> LibinputReader::replay(const std::vector<TimedFrame>& frames,
                                                   double listenAfter) {
    std::vector<LibinputScroll> out;
    if (frames.empty()) return out;
    const int fd = umockdev_testbed_get_dev_fd(input_.testbed(), devnode_.c_str());
    if (fd < 0) throw std::runtime_error("the testbed has no end of " + devnode_);
    const pollfd waiting{libinput_get_fd(libinput_), POLLIN, 0};
    // Until `until`, libinput is dispatched whenever its descriptor says so (an event read or a
    // timer due), as a compositor's loop would.
    std::vector<std::int64_t> stamps;
    const std::int64_t start = monotonicMicroseconds();
    auto listenUntil = [&](std::int64_t until) {
        for (;;) {
            const std::int64_t left = until - monotonicMicroseconds();
            if (left <= 0) return;
            pollfd ready = waiting;
            // Rounded up, so 1500 µs left waits 2 ms. Rounding down would poll with a timeout of 0
            // for the last fraction of a millisecond and spin. A wait may therefore end slightly
            // late, which is why each frame is stamped after it.
            const int milliseconds = static_cast<int>((left + 999) / 1000);
            // A timeout or an interrupted poll dispatches nothing; the clock is simply read again
            // at the top.
            if (::poll(&ready, 1, milliseconds) > 0) dispatch(out, stamps, start);
        }
    };
    for (const TimedFrame& frame : frames) {
        // Measured from the first frame and not from the one before, so that late writes don't add
        // up. Frames at 5.0 and 5.5 s are due 0 and 500000 µs after the start.
        const auto offset = static_cast<std::int64_t>((frame.time - frames.front().time) * 1e6);
        listenUntil(start + offset);
        const std::int64_t stamp = monotonicMicroseconds();
        // Recorded before the dispatch, which needs this frame's stamp to credit events to it.
        stamps.push_back(stamp);
        writeFrame(fd, frame.events, stamp);
        dispatch(out, stamps, start);
    }
    // Libinput may hold something back until a timer fires, so it is heard for a while after the
    // last frame. With a listenAfter of 0 this returns at once, and the dispatch below still
    // collects what is ready.
    listenUntil(monotonicMicroseconds() + static_cast<std::int64_t>(listenAfter * 1e6));
    dispatch(out, stamps, start);
    writtenAt_.clear();
    for (const std::int64_t stamp : stamps)
        writtenAt_.push_back(static_cast<double>(stamp - start) * 1e-6);
    return out;
}

// Lets libinput read and run its timers, then empties its queue and appends the wheel scrolls to
// `out`. The constructor calls it without stamps just to drain the queue.
void LibinputReader::dispatch(std::vector<LibinputScroll>& out,
                              const std::vector<std::int64_t>& stamps,
                              std::int64_t startMicroseconds) {
    libinput_dispatch(libinput_);
    while (libinput_event* event = libinput_get_event(libinput_)) {
        const libinput_event_type type = libinput_event_get_type(event);
        if (type == LIBINPUT_EVENT_POINTER_SCROLL_WHEEL || type == LIBINPUT_EVENT_POINTER_AXIS) {
            libinput_event_pointer* pointer = libinput_event_get_pointer_event(event);
            const bool legacy = type == LIBINPUT_EVENT_POINTER_AXIS;
            // The newer event type comes from wheels only, but the legacy one also reports fingers
            // and other continuous sources, so its source is checked. Libinput can send both types
            // for one wheel movement; `kind` keeps them apart, and adding them up would count the
            // movement twice.
            if (!legacy || libinput_event_pointer_get_axis_source(pointer) ==
                               LIBINPUT_POINTER_AXIS_SOURCE_WHEEL) {
                LibinputScroll scroll;
                scroll.kind =
                    legacy ? LibinputScroll::Kind::legacyAxis : LibinputScroll::Kind::wheel;
                const auto time =
                    static_cast<std::int64_t>(libinput_event_pointer_get_time_usec(pointer));
                scroll.time = static_cast<double>(time - startMicroseconds) * 1e-6;
                // The stamps ascend, so the last one not later than the event wins. With stamps
                // 100, 8100 and 16100, an event timed 8100 belongs to frame 1, and so does one
                // from a timer at 9000.
                for (std::size_t i = 0; i < stamps.size(); ++i) {
                    if (stamps[i] <= time) scroll.frame = i;
                }
                auto value = [&](libinput_pointer_axis axis) {
                    // Libinput treats asking for an axis the event doesn't carry as a caller's
                    // error, so a missing axis is read as 0.
                    if (!libinput_event_pointer_has_axis(pointer, axis)) return 0.0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
                    // The units differ by kind: one notch of an ordinary wheel is 1 in the legacy
                    // value and 120 in the newer one.
                    return legacy ? libinput_event_pointer_get_axis_value_discrete(pointer, axis)
                                  : libinput_event_pointer_get_scroll_value_v120(pointer, axis);
#pragma GCC diagnostic pop
                };
                scroll.vertical = value(LIBINPUT_POINTER_AXIS_SCROLL_VERTICAL);
                scroll.horizontal = value(LIBINPUT_POINTER_AXIS_SCROLL_HORIZONTAL);
                out.push_back(scroll);
            }
        }
        // Done for every event, including those skipped above, because the caller owns what
        // libinput_get_event returns.
        libinput_event_destroy(event);
    }
}

}  // namespace corvel::test
