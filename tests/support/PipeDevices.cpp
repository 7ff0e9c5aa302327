// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipeDevices.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>

// Answers the evdev and uinput requests made on the pipes; anything else goes to the kernel.
extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    const unsigned type = _IOC_TYPE(request);
    if (type != 'E' && type != 'U') return static_cast<int>(syscall(SYS_ioctl, fd, request, arg));
    const unsigned nr = _IOC_NR(request);
    const std::size_t size = _IOC_SIZE(request);
    if (!(_IOC_DIR(request) & _IOC_READ) || !arg) return 0;  // settings, grabs, UI_DEV_CREATE
    auto* bytes = static_cast<unsigned char*>(arg);
    std::memset(bytes, 0, size);
    if (request == EVIOCGVERSION || request == UI_GET_VERSION) {
        const int version = type == 'E' ? EV_VERSION : 5;
        std::memcpy(bytes, &version, sizeof version);
        return 0;
    }
    if (request == EVIOCGID) {
        const input_id id{BUS_USB, 0x046d, 0xc08b, 1};
        std::memcpy(bytes, &id, sizeof id);
        return 0;
    }
    if (type == 'E' && nr == _IOC_NR(EVIOCGNAME(0))) {
        std::strncpy(reinterpret_cast<char*>(bytes), "Bench Mouse", size - 1);
        return static_cast<int>(std::strlen("Bench Mouse") + 1);
    }
    if (type == 'U' && nr == _IOC_NR(UI_GET_SYSNAME(0))) {
        std::strncpy(reinterpret_cast<char*>(bytes), "input99", size - 1);
        return 0;
    }
    auto set = [&](unsigned bit) {
        if (bit / 8 < size)
            bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | 1U << bit % 8);
    };
    if (type == 'E' && nr == 0x20) {  // event types
        for (const int t : {EV_SYN, EV_KEY, EV_REL})
            set(static_cast<unsigned>(t));
    } else if (type == 'E' && nr == 0x20 + EV_KEY) {
        for (unsigned code = BTN_LEFT; code <= BTN_TASK; ++code)
            set(code);
    } else if (type == 'E' && nr == 0x20 + EV_REL) {
        for (const int code :
             {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
            set(static_cast<unsigned>(code));
    }
    return static_cast<int>(size);
}

namespace corvel::pipes {

PipeMouse::PipeMouse() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) readEnd = fds[0], writeEnd = fds[1];
}

PipeMouse::~PipeMouse() {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
}

int PipeMouse::takeReadEnd() {
    const int fd = readEnd;
    readEnd = -1;
    return fd;
}

bool PipeMouse::send(std::span<const input_event> events) {
    const ssize_t written = write(writeEnd, events.data(), events.size_bytes());
    return written == static_cast<ssize_t>(events.size_bytes());
}

PipeUinput::PipeUinput() {
    static std::atomic<int> serial{0};
    // On a memory file system where there is one: a write to a FIFO on a disk's file system
    // updates its times through the journal, and waits for it while another thread syncs a
    // file, which a real uinput node never does.
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const auto folder = std::filesystem::is_directory(memory, error)
                            ? memory
                            : std::filesystem::temp_directory_path();
    path = (folder /
            ("corvel-pipe-uinput-" + std::to_string(getpid()) + "-" + std::to_string(++serial)))
               .string();
    mkfifo(path.c_str(), 0600);
    readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

PipeUinput::~PipeUinput() {
    if (readEnd >= 0) close(readEnd);
    unlink(path.c_str());
}

std::vector<input_event> PipeUinput::take() {
    std::vector<input_event> events;
    input_event buffer[256];
    ssize_t got;
    while ((got = read(readEnd, buffer, sizeof buffer)) > 0)
        events.insert(events.end(), buffer,
                      buffer + got / static_cast<ssize_t>(sizeof(input_event)));
    return events;
}

void PipeUinput::drain() {
    static char sink[1 << 16];
    while (read(readEnd, sink, sizeof sink) > 0) {
    }
}

input_event stampedEvent(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    input_event ev{};
    ev.input_event_sec = ts.tv_sec;
    ev.input_event_usec = ts.tv_nsec / 1000;
    ev.type = type;
    ev.code = code;
    ev.value = value;
    return ev;
}

}  // namespace corvel::pipes
