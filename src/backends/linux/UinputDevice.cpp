// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/UinputDevice.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "backends/linux/EvdevFrameTranslator.h"
#include "backends/linux/access/AccessProtocol.h"

namespace corvel {

namespace {

// Creates virtual devices through libevdev and writes events to them, keeping in held_ what is
// still pressed so that it can be released at the end. Mouse buttons are mirrored in
// sharedHeldButtons_, from which another thread can take and release them without touching held_;
// it reports them in releasedElsewhere_, and the owning side folds that into held_ before relying
// on it. Both factories take over uinputFd: they close it on failure, and the destructor closes it
// otherwise.
Result<std::unique_ptr<UinputDevice>> failure(const char* what, int error) {
    return Result<std::unique_ptr<UinputDevice>>::failure(std::string(what) + ": " +
                                                          std::strerror(error));
}

}  // namespace

// The extra codes are enabled on source itself, so the caller's description changes with the
// clone; the physical device does not.
Result<std::unique_ptr<UinputDevice>> UinputDevice::cloneOf(libevdev* source, int uinputFd) {
    // What the program posts on the clone: clicks of buttons 0 to 7 and scrolls in
    // high-resolution wheel units with classic steps.
    libevdev_enable_event_type(source, EV_KEY);
    // Each number in this range must have a code, since the result is dereferenced directly.
    for (std::int64_t n = 0; n < 8; ++n)
        libevdev_enable_event_code(source, EV_KEY, *EvdevFrameTranslator::buttonCode(n), nullptr);
    libevdev_enable_event_type(source, EV_REL);
    for (const int code : {REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
        libevdev_enable_event_code(source, EV_REL, static_cast<unsigned>(code), nullptr);

    libevdev_uinput* device = nullptr;
    // libevdev returns a negative errno, hence -rc below, and leaves a descriptor supplied by the
    // caller open.
    if (const int rc = libevdev_uinput_create_from_device(source, uinputFd, &device); rc < 0) {
        ::close(uinputFd);
        return failure("cannot create the virtual copy", -rc);
    }
    return Result<std::unique_ptr<UinputDevice>>::success(
        std::unique_ptr<UinputDevice>(new UinputDevice(device, uinputFd)));
}

Result<std::unique_ptr<UinputDevice>> UinputDevice::keyboard(
    std::span<const std::uint16_t> linuxCodes, int uinputFd) {
    libevdev* description = libevdev_new();
    if (!description) {
        ::close(uinputFd);
        return failure("cannot describe the virtual keyboard", ENOMEM);
    }
    // The name the access broker knows as ours: it never reads this keyboard for modifiers.
    libevdev_set_name(description, std::string(access::virtualKeyboardName).c_str());
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_enable_event_type(description, EV_KEY);
    for (const std::uint16_t code : linuxCodes)
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    libevdev_uinput* device = nullptr;
    const int rc = libevdev_uinput_create_from_device(description, uinputFd, &device);
    // Needed only during creation, so it is freed before the result is examined, on both paths.
    libevdev_free(description);
    if (rc < 0) {
        ::close(uinputFd);
        return failure("cannot create the virtual keyboard", -rc);
    }
    return Result<std::unique_ptr<UinputDevice>>::success(
        std::unique_ptr<UinputDevice>(new UinputDevice(device, uinputFd)));
}

UinputDevice::~UinputDevice() {
    // The releases are written through fd_, so they must precede the destruction. libevdev does
    // not close a descriptor it was given, so that comes last.
    releaseAll();
    libevdev_uinput_destroy(device_);
    ::close(fd_);
}

namespace {

constexpr std::uint32_t mouseButtonCount = 8;

bool isMouseButton(std::uint16_t code) {
    return code >= BTN_LEFT && code < BTN_LEFT + mouseButtonCount;
}

}  // namespace

// Bit n stands for BTN_LEFT + n: with left (0) and middle (2) held, the result is 5.
std::uint32_t UinputDevice::heldButtons() {
    forgetButtonsReleasedElsewhere();
    std::uint32_t held = 0;
    for (std::uint32_t n = 0; n < mouseButtonCount; ++n) {
        if (held_[BTN_LEFT + n]) held |= 1U << n;
    }
    return held;
}

void UinputDevice::forgetButtonsReleasedElsewhere() {
    // A cheap look first, as this runs on every write; bits that arrive just after it are picked
    // up by the next call.
    if (releasedElsewhere_.load(std::memory_order_relaxed) == 0) return;
    const std::uint32_t released = releasedElsewhere_.exchange(0);
    for (std::uint32_t n = 0; n < mouseButtonCount; ++n) {
        if ((released >> n & 1U) != 0) held_[BTN_LEFT + n] = false;
    }
}

void UinputDevice::releaseButtonsFromAnotherThread() {
    // The exchange claims the buttons, so a second call with no new press in between finds 0 and
    // writes nothing.
    const std::uint32_t held = sharedHeldButtons_.exchange(0);
    if (held == 0) return;
    // Room for eight releases and the closing SYN_REPORT. With held equal to 5, three events are
    // written.
    std::array<input_event, mouseButtonCount + 1> frame{};
    std::size_t n = 0;
    for (std::uint32_t button = 0; button < mouseButtonCount; ++button) {
        if ((held >> button & 1U) != 0)
            frame[n++] = makeInputEvent(EV_KEY, static_cast<std::uint16_t>(BTN_LEFT + button), 0);
    }
    frame[n++] = makeInputEvent(EV_SYN, SYN_REPORT, 0);
    ssize_t written;
    do {
        written = ::write(fd_, frame.data(), n * sizeof(input_event));
    } while (written < 0 && errno == EINTR);
    // Added to the bits already there, so an earlier release not yet folded into held_ is kept.
    releasedElsewhere_.fetch_or(held);
}

bool UinputDevice::write(std::span<const input_event> events) {
    forgetButtonsReleasedElsewhere();
    bool buttonsChanged = false;
    for (const input_event& ev : events) {
        // Value 2 is autorepeat, which changes nothing about what is held.
        if (ev.type == EV_KEY && ev.code < held_.size() && ev.value != 2) {
            held_[ev.code] = ev.value != 0;
            buttonsChanged = buttonsChanged || isMouseButton(ev.code);
        }
    }
    // The mirror is refreshed only when a mouse button changed; other keys never enter it.
    if (buttonsChanged) sharedHeldButtons_.store(heldButtons(), std::memory_order_relaxed);
    const auto bytes = static_cast<ssize_t>(events.size_bytes());
    ssize_t written;
    do {
        written = ::write(fd_, events.data(), events.size_bytes());
    } while (written < 0 && errno == EINTR);
    // A partial write counts as a failure.
    return written == bytes;
}

void UinputDevice::releaseAll() {
    forgetButtonsReleasedElsewhere();
    // With nothing held, not even an empty frame is sent.
    if (held_.none()) return;
    std::vector<input_event> frame;
    for (std::size_t code = 0; code < held_.size(); ++code) {
        if (!held_[code]) continue;
        // Zero-initialized, so value is 0, a release. Sending the frame through write() also
        // clears the codes in held_, which makes a repeated call do nothing.
        input_event release{};
        release.type = EV_KEY;
        release.code = static_cast<std::uint16_t>(code);
        frame.push_back(release);
    }
    input_event syn{};
    syn.type = EV_SYN;
    syn.code = SYN_REPORT;
    frame.push_back(syn);
    (void)write(frame);
}

}  // namespace corvel
