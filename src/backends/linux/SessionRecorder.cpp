// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/SessionRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "backends/linux/LinuxEventServices.h"
#include "backends/linux/UdevMice.h"
#include "backends/linux/Utf8Sequence.h"
#include "backends/linux/WorkerThread.h"

namespace corvel {

namespace {

// Writes a session as lines of JSON: the screens first, then mice plugged and unplugged, input
// events and applications, stamped by now(). The text collects in a buffered stdio stream; when
// the buffer fills or flush() runs, BackgroundFile::write copies the bytes to a worker thread,
// which does the slow writing. The record methods call written() after a line, and it sets a
// delayed flush if none is due. They share out_, last_ and flushDue_ without a lock, so they must
// all run on one thread, the loop's if there is a loop.
const char* typeName(EventType type) {
    switch (type) {
        case EventType::leftMouseDown:
            return "leftMouseDown";
        case EventType::leftMouseUp:
            return "leftMouseUp";
        case EventType::rightMouseDown:
            return "rightMouseDown";
        case EventType::rightMouseUp:
            return "rightMouseUp";
        case EventType::mouseMoved:
            return "mouseMoved";
        case EventType::leftMouseDragged:
            return "leftMouseDragged";
        case EventType::rightMouseDragged:
            return "rightMouseDragged";
        case EventType::scrollWheel:
            return "scrollWheel";
        case EventType::otherMouseDown:
            return "otherMouseDown";
        case EventType::otherMouseUp:
            return "otherMouseUp";
        case EventType::otherMouseDragged:
            return "otherMouseDragged";
        default:
            return nullptr;
    }
}

// A JSON string: quotes, backslashes and control characters escaped, and a byte that is no
// UTF-8 (a window's class, a name in another encoding) written as U+FFFD, so that the line
// stays readable.
void writeString(std::FILE* out, std::string_view text) {
    std::fputc('"', out);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Sequence::lengthAt(text, i);
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // Zero means no valid sequence starts here. Skipping a single byte lets the next one be
        // judged afresh: 'a', 0xFF, 'b' comes out as 'a', U+FFFD, 'b'.
        if (length == 0) {
            std::fwrite(Utf8Sequence::replacement.data(), 1, Utf8Sequence::replacement.size(), out);
            i += 1;
        } else if (c == '"' || c == '\\') {
            std::fputc('\\', out);
            std::fputc(c, out);
            i += 1;
        } else if (byte < 0x20) {
            std::fprintf(out, "\\u%04x", byte);
            i += 1;
        } else {
            std::fwrite(text.data() + i, 1, length, out);
            i += length;
        }
    }
    std::fputc('"', out);
}

// The recording's handle for a mouse: its event node's name, unique while it is connected.
std::string_view handleOf(const MouseNode& node) {
    // "/dev/input/event5" gives "event5". The result is a view into the node's path, so it must
    // not outlive the node. Plug and unplug lines both use it, which lets a reader pair them.
    const std::string_view path = node.devnode;
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A stream whose bytes a thread of its own writes to the file, so that recording never makes
// the input loop wait for the disk: the stream fills a large buffer, and each full buffer is
// handed over whole. Closing the stream writes the rest and waits for it.
struct BackgroundFile {
    static constexpr std::size_t bufferSize = 64 * 1024;

    explicit BackgroundFile(int fd) : descriptor{fd} {}

    static ssize_t write(void* cookie, const char* data, std::size_t size) {
        auto* file = static_cast<BackgroundFile*>(cookie);
        // The bytes are copied because stdio reuses its buffer as soon as this returns, while the
        // task runs later on the worker.
        file->writer.perform([fd = file->descriptor.fd, bytes = std::string(data, size)] {
            std::size_t done = 0;
            // write() may take only part: if 40000 of 65536 bytes go out, the next call starts at
            // offset 40000 and asks for the remaining 25536.
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return;  // the disk refuses: what is recorded so far stays
                done += static_cast<std::size_t>(n);
            }
        });
        // The whole size is reported as taken before anything is written, so the stream does not
        // learn of a disk error.
        return static_cast<ssize_t>(size);
    }
    // fclose() calls this after passing its last buffer to write(), so the deletion waits for
    // those bytes too.
    static int close(void* cookie) {
        delete static_cast<BackgroundFile*>(cookie);  // the writer finishes first
        return 0;
    }

    static std::FILE* open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        auto* cookie = new BackgroundFile(fd);
        // The stream can neither read nor seek. Once this succeeds it owns the cookie, and close()
        // deletes it; until then the cookie has to be deleted here.
        std::FILE* stream = fopencookie(cookie, "w", {nullptr, &write, nullptr, &close});
        if (!stream) {
            delete cookie;
            return nullptr;
        }
        (void)std::setvbuf(stream, nullptr, _IOFBF, bufferSize);
        return stream;
    }

    // A member with its own destructor, because a destructor body of BackgroundFile would run
    // before the members go and close the descriptor while the writer still has bytes for it.
    struct Descriptor {
        int fd;
        ~Descriptor() { ::close(fd); }
    } descriptor;
    WorkerThread writer{"corvel-record"};  // last: it goes first, writing what is left
};

}  // namespace

Result<std::unique_ptr<SessionRecorder>> SessionRecorder::open(const std::string& path,
                                                               const Clock& clock,
                                                               const Screens& screens,
                                                               RunLoop* loop) {
    std::FILE* out = BackgroundFile::open(path);
    if (!out) {
        return Result<std::unique_ptr<SessionRecorder>>::failure("cannot write " + path + ": " +
                                                                 std::strerror(errno));
    }
    // From here the recorder owns the stream and closes it in its destructor.
    return Result<std::unique_ptr<SessionRecorder>>::success(
        std::make_unique<SessionRecorder>(out, clock, screens, loop));
}

SessionRecorder::SessionRecorder(std::FILE* out, const Clock& clock, const Screens& screens,
                                 RunLoop* loop)
    : out_(out),
      clock_(clock),
      screens_(screens),
      start_(clock.mediaTime()),
      loop_(loop),
      self_(std::make_shared<SessionRecorder*>(this)) {
    writeScreens();
    flush();  // the world the recording starts from is on disk at once
}

SessionRecorder::~SessionRecorder() {
    *self_ = nullptr;
    // The observer holds a bare `this`, so it is taken off before the stream it writes to is
    // closed.
    if (events_) events_->observeInput(nullptr);
    std::fclose(out_);
}

void SessionRecorder::written() {
    // One timer serves all that is written while it runs: records at 0.0, 0.3 and 0.9 s share the
    // flush at 1.0 s, and one at 1.2 s sets the next for 2.2 s.
    if (flushDue_ || loop_ == nullptr) return;
    flushDue_ = true;
    // The task may outlive the recorder, so it holds only a weak pointer to self_, and the
    // destructor also nulls what self_ points to.
    loop_->postAfter(flushInterval, [self = std::weak_ptr<SessionRecorder*>(self_)] {
        const auto alive = self.lock();
        if (alive && *alive) (*alive)->flush();
    });
}

void SessionRecorder::attach(LinuxEventServices& events, UdevMice* mice) {
    events_ = &events;
    events.observeInput([this](const Event& event) { recordEvent(event); });
    // Without a mouse list, events are still recorded, but no plug or unplug lines.
    if (!mice) return;
    for (const MouseNode& node : mice->mice())
        recordPlug(node);
    added_ = mice->added.subscribe([this](const MouseNode& node) { recordPlug(node); });
    removed_ = mice->removed.subscribe([this](const MouseNode& node) { recordUnplug(node); });
}

// If the clock gives 2.5 s and then 2.4 s after the start, both records say 2.5. As last_ begins
// at 0, no time is negative.
double SessionRecorder::now() {
    // Never decreasing, as the format asks, whatever the clock does.
    last_ = std::max(last_, clock_.mediaTime() - start_);
    return last_;
}

void SessionRecorder::writeScreens() {
    const auto screens = screens_.screens();
    // With no screens the line is left out altogether, rather than written with an empty list.
    if (screens.empty()) return;
    const auto main = screens_.mainScreen();
    std::fprintf(out_, "{\"t\":0,\"screens\":[");
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const Screen& screen = screens[i];
        // The frame is x, y, width, height. Seventeen significant digits are enough to read back
        // exactly the same double.
        std::fprintf(out_, "%s{\"frame\":[%.17g,%.17g,%.17g,%.17g],\"fps\":%d", i ? "," : "",
                     screen.frame.origin.x, screen.frame.origin.y, screen.frame.width,
                     screen.frame.height, screen.maximumFramesPerSecond);
        if (screen.number) std::fprintf(out_, ",\"number\":%u", *screen.number);
        if (main && *main == screen) std::fprintf(out_, ",\"main\":true");
        std::fputc('}', out_);
    }
    std::fprintf(out_, "]}\n");
}

void SessionRecorder::recordPlug(const MouseNode& node) {
    std::fprintf(out_, "{\"t\":%.6f,\"plug\":{\"name\":", now());
    writeString(out_, handleOf(node));
    // Values the node lacks are left out of the line, not written as zero, so a reader can tell
    // unknown from 0.
    if (node.vendorID)
        std::fprintf(out_, ",\"vendorID\":%lld", static_cast<long long>(*node.vendorID));
    if (node.productID)
        std::fprintf(out_, ",\"productID\":%lld", static_cast<long long>(*node.productID));
    if (!node.name.empty()) {
        std::fprintf(out_, ",\"product\":");
        writeString(out_, node.name);
    }
    std::fprintf(out_, ",\"transport\":");
    writeString(out_, node.transport);
    std::fprintf(out_, ",\"locationID\":%lld}}\n", static_cast<long long>(node.location));
    written();
}

void SessionRecorder::recordUnplug(const MouseNode& node) {
    std::fprintf(out_, "{\"t\":%.6f,\"unplug\":", now());
    writeString(out_, handleOf(node));
    std::fprintf(out_, "}\n");
    written();
}

void SessionRecorder::recordEvent(const Event& event) {
    const char* type = typeName(event.type);
    // Types that typeName() does not name are dropped before anything is written, so no
    // half-finished line is left behind.
    if (!type) return;
    std::fprintf(out_, "{\"t\":%.6f,\"event\":{\"type\":\"%s\",\"x\":%.17g,\"y\":%.17g", now(),
                 type, event.location.x, event.location.y);
    if (event.flags != 0)
        std::fprintf(out_, ",\"flags\":%llu", static_cast<unsigned long long>(event.flags));
    // Each scroll pair is vertical first, then horizontal. Every other type carries a button
    // number instead, moves included.
    if (event.type == EventType::scrollWheel) {
        const ScrollAxisDeltas& v = event.verticalScroll;
        const ScrollAxisDeltas& h = event.horizontalScroll;
        std::fprintf(out_, ",\"lines\":[%lld,%lld],\"fixed\":[%.17g,%.17g],\"points\":[%lld,%lld]",
                     static_cast<long long>(v.lineDelta), static_cast<long long>(h.lineDelta),
                     v.fixedPtDelta.toDouble(), h.fixedPtDelta.toDouble(),
                     static_cast<long long>(v.pointDelta), static_cast<long long>(h.pointDelta));
    } else {
        std::fprintf(out_, ",\"button\":%lld", static_cast<long long>(event.buttonNumber));
    }
    if (event.device) {
        std::array<char, MouseID::maxTextLength> id;
        const std::size_t length = event.device->write(id);
        // The precision limits the output to what write() filled in, so the array needs no
        // terminating zero.
        std::fprintf(out_, ",\"device\":\"%.*s\"", static_cast<int>(length), id.data());
    }
    std::fprintf(out_, "}}\n");
    written();
}

void SessionRecorder::recordApplication(const std::optional<TrackedApplication>& application) {
    std::fprintf(out_, "{\"t\":%.6f,\"application\":", now());
    // No application is recorded as null rather than skipped, so that leaving the last one shows
    // in the recording.
    if (!application) {
        std::fprintf(out_, "null}\n");
        written();
        return;
    }
    std::fprintf(out_, "{\"id\":");
    writeString(out_, application->id);
    std::fprintf(out_, ",\"name\":");
    writeString(out_, application->name);
    if (application->fullScreen) std::fprintf(out_, ",\"fullScreen\":true");
    if (application->isThisProgram) std::fprintf(out_, ",\"corvel\":true");
    std::fprintf(out_, "}}\n");
    written();
}

void SessionRecorder::flush() {
    flushDue_ = false;
    // This passes the buffer to the writer thread and does not wait for it, so the bytes may reach
    // the file after flush() has returned.
    std::fflush(out_);
}

}  // namespace corvel
