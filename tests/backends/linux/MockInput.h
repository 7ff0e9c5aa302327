// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>
#include <umockdev.h>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvel::test {

struct RawEvent {
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;
    friend bool operator==(const RawEvent&, const RawEvent&) = default;
};

// What a mocked mouse is, as an evemu description gives it.
struct MouseSpec {
    std::string name = "Test Wheel Mouse";
    std::uint16_t busType = BUS_USB;
    std::uint16_t vendor = 0x046d;
    std::uint16_t product = 0xc077;
    std::vector<std::uint16_t> keys{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
    std::vector<std::uint16_t> rels{REL_X, REL_Y, REL_WHEEL};
    std::string uniq;
};

// Reads an evemu recording: the device (N: name, I: ids, B: bit masks) and its events
// (E: seconds type code value), grouped into frames at each SYN_REPORT.
struct EvemuRecording {
    MouseSpec spec;
    std::vector<std::vector<RawEvent>> frames;
    static EvemuRecording parse(const std::string& text);
    static EvemuRecording load(const std::string& path);
};

// The clock the mocked mice stamp their events with, as the kernel stamps them with the
// monotonic clock. It starts at the monotonic clock's now and then stands still unless the test
// moves it, so a test says exactly when input came, relative to a grab or a stall: the services
// and the stall supervisor are handed `now` too.
class MouseClock {
  public:
    MouseClock();
    double now() const { return static_cast<double>(microseconds_.load()) * 1e-6; }
    std::int64_t microseconds() const { return microseconds_.load(); }
    void advance(double seconds);

  private:
    std::atomic<std::int64_t> microseconds_;  // whole microseconds, as events are stamped
};

// One mocked evdev node: answers libevdev's queries, grabs (one holder at a time; "another
// program" can hold it), and hands out the events a test sends, stamped on the mouse clock.
// Its callbacks run on umockdev's worker thread.
class FakeEvdevNode {
  public:
    FakeEvdevNode(MouseSpec spec, const MouseClock& clock)
        : spec_(std::move(spec)), clock_(clock) {}
    ~FakeEvdevNode();
    FakeEvdevNode(const FakeEvdevNode&) = delete;
    FakeEvdevNode& operator=(const FakeEvdevNode&) = delete;

    void send(const std::vector<RawEvent>& frame);  // adds SYN_REPORT
    // The kernel's buffer overflowed: SYN_DROPPED is queued and `lost` changes the device's
    // state without any of its events arriving.
    void sendDropped(const std::vector<RawEvent>& lost);
    void setHeldByAnotherProgram(bool held);
    void setGone();
    bool grabbed() const;
    int grabRequests() const;
    bool keyDown(std::uint16_t code) const;
    std::size_t pending() const;

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static gboolean onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

  private:
    gboolean ioctl(UMockdevIoctlClient* client);
    gboolean read(UMockdevIoctlClient* client);

    input_event stamped(std::uint16_t type, std::uint16_t code, std::int32_t value) const;
    void releaseGrab();

    MouseSpec spec_;
    const MouseClock& clock_;
    mutable std::mutex mutex_;
    std::deque<input_event> queue_;
    std::bitset<KEY_CNT> keys_;
    UMockdevIoctlClient* grabber_ = nullptr;  // the open that holds the grab
    bool heldElsewhere_ = false;
    bool gone_ = false;
    int grabRequests_ = 0;
};

// /dev/uinput: records every device made through it and every event written to it.
class FakeUinput {
  public:
    struct Device {
        std::string name;
        input_id id{};
        std::bitset<KEY_CNT> keys;
        std::bitset<REL_CNT> rels;
        bool created = false;
        bool destroyed = false;
        std::vector<RawEvent> events;  // everything written after creation, SYN included
    };

    std::vector<Device> devices() const;
    // The newest device of that name; an empty record when there is none.
    Device device(const std::string& name) const;
    void clearEvents();

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

  private:
    gboolean ioctl(UMockdevIoctlClient* client);
    gboolean write(UMockdevIoctlClient* client);

    mutable std::mutex mutex_;
    std::map<const void*, std::size_t> byClient_;  // connection → index in devices_
    std::vector<Device> devices_;
};

// A umockdev testbed with mice, a uinput node and udev's hot-plug events. Needs the process to
// run under umockdev-wrapper.
class MockInput {
  public:
    MockInput();
    ~MockInput();
    MockInput(const MockInput&) = delete;
    MockInput& operator=(const MockInput&) = delete;

    struct Mouse {
        std::string syspath;  // the event node's
        std::string inputSyspath;
        std::string devnode;
        std::shared_ptr<FakeEvdevNode> node;
    };

    // `parent`: sysfs path of the device above the input device (a USB interface, say).
    // `announce`: send udev's "add" event, as for a mouse plugged in while running.
    Mouse addMouse(const MouseSpec& spec, const std::string& parent, int eventNumber,
                   bool announce = false, bool isMouse = true);
    // Udev's "remove" event; reads of the node fail from then on.
    void removeMouse(const Mouse& mouse);
    // Makes the node disappear from /dev while udev still lists it.
    void deleteNode(const Mouse& mouse);
    // A device above the mice, such as the USB device ("usb", "usb_device") a mouse hangs off.
    void addParent(const std::string& path, const std::string& subsystem,
                   const std::string& devtype);
    void addUinput();
    FakeUinput& uinput() { return uinput_; }
    MouseClock& clock() { return clock_; }
    UMockdevTestbed* testbed() { return testbed_; }
    std::string uinputPath() const { return "/dev/uinput"; }

  private:
    UMockdevTestbed* testbed_;
    MouseClock clock_;
    FakeUinput uinput_;
    std::vector<UMockdevIoctlBase*> handlers_;
    std::vector<std::shared_ptr<FakeEvdevNode>> nodes_;
};

}  // namespace corvel::test
