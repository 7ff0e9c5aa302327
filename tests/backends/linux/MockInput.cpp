// SPDX-License-Identifier: GPL-3.0-or-later
#include "MockInput.h"

#include <linux/uinput.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/ThreadHandOff.h"

namespace corvel::test {

namespace {

// Copies `bytes` into the memory an ioctl's pointer argument points at.
void fillArgument(UMockdevIoctlClient* client, const void* bytes, std::size_t length,
                  std::size_t room) {
    // The request's argument is itself a pointer, so it is resolved to the caller's buffer before
    // anything is written. If that fails, nothing is written and the caller still completes the
    // request.
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    GError* error = nullptr;
    UMockdevIoctlData* target = umockdev_ioctl_data_resolve(arg, 0, room, &error);
    if (!target) {
        if (error) g_error_free(error);
        return;
    }
    // The whole buffer is written: shorter data is padded with zeros and longer data is cut at
    // room. A text of 6 bytes with its NUL in a buffer of 256 is followed by 250 zeros.
    std::vector<guint8> buffer(room, 0);
    std::memcpy(buffer.data(), bytes, std::min(length, room));
    umockdev_ioctl_data_update(target, 0, buffer.data(), static_cast<gint>(buffer.size()));
    g_object_unref(target);
}

// The value of an ioctl whose argument is a number rather than a pointer.
long numberArgument(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    long value = 0;
    // Copies no more than either side holds. Bytes the argument does not supply stay zero.
    std::memcpy(&value, arg->data, std::min(sizeof value, static_cast<std::size_t>(arg->data_len)));
    return value;
}

// Lays the bits out as evdev does, lowest bit first: code 272 lands in byte 34, bit 0. Codes
// beyond room bytes are left out, as a caller with a small buffer expects.
template <std::size_t N>
std::vector<guint8> bitBytes(const std::bitset<N>& bits, std::size_t room) {
    std::vector<guint8> bytes(room, 0);
    for (std::size_t i = 0; i < N && i / 8 < room; ++i) {
        if (bits[i]) bytes[i / 8] = static_cast<guint8>(bytes[i / 8] | (1U << (i % 8)));
    }
    return bytes;
}

// Ends a request with its return value and errno. The handlers answer each request once, then
// return TRUE to say that it was handled.
void complete(UMockdevIoctlClient* client, long result, int error = 0) {
    umockdev_ioctl_client_complete(client, result, error);
}

// Four digits with leading zeros, as sysfs shows ids: 0x46d becomes 046d. The mask keeps the text
// within the buffer.
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFU);
    return text;
}

}  // namespace

// MARK: - Evemu recordings

EvemuRecording EvemuRecording::parse(const std::string& text) {
    // Reads the recording line by line, choosing by the prefix. Lines with another prefix, such as
    // comments, are passed over.
    EvemuRecording recording;
    // Starts with no codes, so that the device has just those its B lines list.
    recording.spec.keys.clear();
    recording.spec.rels.clear();
    std::istringstream lines(text);
    std::string line;
    std::vector<RawEvent> frame;
    // Counts the B lines seen for each type, since a line does not say which part of the mask it
    // holds.
    std::map<unsigned, unsigned> maskLines;
    while (std::getline(lines, line)) {
        if (line.rfind("N: ", 0) == 0) {
            recording.spec.name = line.substr(3);
        } else if (line.rfind("I: ", 0) == 0) {
            // The fields are hexadecimal. One that cannot be read stays 0, and the version is read
            // but not kept.
            unsigned bus = 0, vendor = 0, product = 0, version = 0;
            std::sscanf(line.c_str() + 3, "%x %x %x %x", &bus, &vendor, &product, &version);
            recording.spec.busType = static_cast<std::uint16_t>(bus);
            recording.spec.vendor = static_cast<std::uint16_t>(vendor);
            recording.spec.product = static_cast<std::uint16_t>(product);
        } else if (line.rfind("B: ", 0) == 0) {
            // "B: type b0 ... b7": eight bytes of the type's bit mask per line, in order.
            std::istringstream fields(line.substr(3));
            unsigned type = 0;
            fields >> std::hex >> type;
            // Each earlier line of the type covered 8 bytes, so the fifth EV_KEY line starts at
            // byte 32. Its third byte is byte 34, whose bit 0 is code 34 * 8 = 272, BTN_LEFT.
            const unsigned offset = 8 * maskLines[type]++;
            unsigned byte = 0;
            for (unsigned i = 0; fields >> std::hex >> byte; ++i) {
                for (unsigned bit = 0; bit < 8; ++bit) {
                    if (!(byte >> bit & 1U)) continue;
                    const auto code = static_cast<std::uint16_t>((offset + i) * 8 + bit);
                    if (type == EV_KEY) recording.spec.keys.push_back(code);
                    if (type == EV_REL) recording.spec.rels.push_back(code);
                }
            }
        } else if (line.rfind("E: ", 0) == 0) {
            double time = 0;
            unsigned type = 0, code = 0;
            int value = 0;
            // Type and code are hexadecimal but the value is decimal and may be negative. The
            // recorded time is not kept, since send() stamps events from the mock clock.
            std::sscanf(line.c_str() + 3, "%lf %x %x %d", &time, &type, &code, &value);
            // A report closes the frame and is not stored in it, because send() adds its own.
            // Events after the last report belong to no frame and are left out.
            if (type == EV_SYN && code == SYN_REPORT) {
                recording.frames.push_back(frame);
                frame.clear();
            } else {
                frame.push_back(
                    {static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(code), value});
            }
        }
    }
    return recording;
}

EvemuRecording EvemuRecording::load(const std::string& path) {
    std::ifstream file(path);
    // A missing recording must stop the test; parsed as empty text it would give a device without
    // keys or events.
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

// MARK: - Evdev nodes

MouseClock::MouseClock() {
    // Begins at the real monotonic time, so stamps look like those of a running system.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole microseconds: 12 s and 345,678,900 ns become 12,345,678.
    microseconds_.store(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000);
}

void MouseClock::advance(double seconds) {
    // Rounds instead of truncating, so a product just under a whole microsecond does not lose one.
    // The addition is atomic because events may be stamped on another thread.
    microseconds_.fetch_add(std::llround(seconds * 1e6));
}

input_event FakeEvdevNode::stamped(std::uint16_t type, std::uint16_t code,
                                   std::int32_t value) const {
    // Read once, so that both fields come from the same instant: 12,345,678 gives 12 s and 345,678
    // microseconds.
    const std::int64_t now = clock_.microseconds();
    input_event ev{};
    ev.input_event_sec = static_cast<decltype(ev.input_event_sec)>(now / 1'000'000);
    ev.input_event_usec = static_cast<decltype(ev.input_event_usec)>(now % 1'000'000);
    ev.type = type;
    ev.code = code;
    ev.value = value;
    return ev;
}

void FakeEvdevNode::send(const std::vector<RawEvent>& frame) {
    // Held for the whole frame, so a read from the testbed's thread cannot find half of it queued.
    std::lock_guard guard(mutex_);
    auto push = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        queue_.push_back(stamped(type, code, value));
        // Keeps the state that EVIOCGKEY reports in step with the queue. Any value but 0 counts as
        // down, so a repeat (2) leaves the key held.
        if (type == EV_KEY && code < keys_.size()) keys_[code] = value != 0;
    };
    for (const RawEvent& e : frame)
        push(e.type, e.code, e.value);
    // The frame passed in must not carry its own report. An empty frame still queues this one
    // event.
    push(EV_SYN, SYN_REPORT, 0);
}

// Plays an overflowing kernel buffer: the lost events change the key state but are not queued. The
// reader learns of them only by asking for the keys with EVIOCGKEY. No report follows the marker
// here; the next send() brings one.
void FakeEvdevNode::sendDropped(const std::vector<RawEvent>& lost) {
    std::lock_guard guard(mutex_);
    queue_.push_back(stamped(EV_SYN, SYN_DROPPED, 0));
    for (const RawEvent& e : lost) {
        if (e.type == EV_KEY && e.code < keys_.size()) keys_[e.code] = e.value != 0;
    }
}

// Affects later grab requests only; a grab already given stays in place.
void FakeEvdevNode::setHeldByAnotherProgram(bool held) {
    std::lock_guard guard(mutex_);
    heldElsewhere_ = held;
}

// Events still queued can no longer be read, because read() and ioctl() check this flag first.
void FakeEvdevNode::setGone() {
    std::lock_guard guard(mutex_);
    gone_ = true;
}

bool FakeEvdevNode::grabbed() const {
    std::lock_guard guard(mutex_);
    // The reference outlives a closed descriptor, so a stored client alone does not prove a grab.
    // It must still be connected.
    return grabber_ != nullptr && umockdev_ioctl_client_get_connected(grabber_);
}

int FakeEvdevNode::grabRequests() const {
    std::lock_guard guard(mutex_);
    return grabRequests_;
}

// The code is not checked against the size of keys_, so the caller must pass a valid key code.
bool FakeEvdevNode::keyDown(std::uint16_t code) const {
    std::lock_guard guard(mutex_);
    return keys_[code];
}

// Counts events, not frames: a frame with one movement counts as two with its report.
std::size_t FakeEvdevNode::pending() const {
    std::lock_guard guard(mutex_);
    return queue_.size();
}

gboolean FakeEvdevNode::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    // self is the pointer given to g_signal_connect in addMouse(), the same one passed to
    // handOver() there. Both must name the same object for the hand-off between threads to match.
    const HandedOver handed(self);
    return static_cast<FakeEvdevNode*>(self)->ioctl(client);
}

gboolean FakeEvdevNode::onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    const HandedOver handed(self);
    return static_cast<FakeEvdevNode*>(self)->read(client);
}

FakeEvdevNode::~FakeEvdevNode() {
    releaseGrab();
}

// Drops the reference taken when the grab was given. Calling it without a grab does nothing.
void FakeEvdevNode::releaseGrab() {
    if (grabber_) g_object_unref(grabber_);
    grabber_ = nullptr;
}

gboolean FakeEvdevNode::ioctl(UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    // Taken once for the whole request, so the helpers called below must not lock again.
    std::lock_guard guard(mutex_);
    // Comes before everything else, because an unplugged device answers ENODEV to any request.
    if (gone_) {
        complete(client, -1, ENODEV);
        return TRUE;
    }
    if (_IOC_TYPE(request) != 'E') {
        complete(client, -1, ENOTTY);
        return TRUE;
    }
    const unsigned nr = _IOC_NR(request);
    const std::size_t size = _IOC_SIZE(request);
    // Handled before the test for reading requests below, which would otherwise accept a grab as a
    // mere setting and record nothing.
    if (request == EVIOCGRAB) {
        const bool grab = numberArgument(client) != 0;
        if (grab) {
            // Refused attempts count too, so a test can see retries.
            ++grabRequests_;
            // As evdev: one grab at a time, even by its own holder, and closing the
            // descriptor that holds it lets go of it.
            if (grabber_ && !umockdev_ioctl_client_get_connected(grabber_)) releaseGrab();
            if (heldElsewhere_ || grabber_) {
                complete(client, -1, EBUSY);
            } else {
                // Held, so that no later open can take its address.
                grabber_ = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
                complete(client, 0);
            }
        } else if (grabber_ == client) {
            releaseGrab();
            complete(client, 0);
        } else {
            // Only the holder can let go, so a release from another descriptor is an error and
            // leaves the grab alone.
            complete(client, -1, EINVAL);
        }
        return TRUE;
    }
    if (!(_IOC_DIR(request) & _IOC_READ)) {  // EVIOCSCLOCKID and other settings
        complete(client, 0);
        return TRUE;
    }
    if (request == EVIOCGVERSION) {
        const int version = EV_VERSION;
        fillArgument(client, &version, sizeof version, size);
        complete(client, 0);
    } else if (request == EVIOCGID) {
        const input_id id{spec_.busType, spec_.vendor, spec_.product, 1};
        fillArgument(client, &id, sizeof id, size);
        complete(client, 0);
    } else if (nr == _IOC_NR(EVIOCGNAME(0))) {
        fillArgument(client, spec_.name.c_str(), spec_.name.size() + 1, size);
        // As evdev does, returns the bytes written including the NUL, but no more than the buffer
        // holds: a name of 5 letters gives 6.
        complete(client, static_cast<long>(std::min(spec_.name.size() + 1, size)));
    } else if (nr == _IOC_NR(EVIOCGUNIQ(0)) && !spec_.uniq.empty()) {
        fillArgument(client, spec_.uniq.c_str(), spec_.uniq.size() + 1, size);
        complete(client, static_cast<long>(std::min(spec_.uniq.size() + 1, size)));
    } else if (nr >= 0x20 && nr < 0x20 + EV_CNT) {  // EVIOCGBIT
        // Sized for keys, the largest set used here, so it serves the other types as well.
        // bitBytes() cuts it to the caller's buffer.
        std::bitset<KEY_CNT> bits;
        // The request number carries the event type: 0x21 asks for type 1, EV_KEY. Type 0 asks
        // which types exist at all, and a type without codes is not announced.
        const unsigned type = nr - 0x20;
        if (type == 0) {
            bits[EV_SYN] = true;
            bits[EV_KEY] = !spec_.keys.empty();
            bits[EV_REL] = !spec_.rels.empty();
        } else if (type == EV_KEY) {
            for (const auto code : spec_.keys)
                bits[code] = true;
        } else if (type == EV_REL) {
            for (const auto code : spec_.rels)
                bits[code] = true;
        }
        const auto bytes = bitBytes(bits, size);
        fillArgument(client, bytes.data(), bytes.size(), size);
        complete(client, static_cast<long>(size));
    } else if (nr == _IOC_NR(EVIOCGKEY(0))) {
        // The current state, including changes that sendDropped() made without queuing them. This
        // is how a reader recovers after a drop.
        const auto bytes = bitBytes(keys_, size);
        fillArgument(client, bytes.data(), bytes.size(), size);
        complete(client, static_cast<long>(size));
    } else {
        // Other queries get a buffer full of zeros, which reads as nothing set, for instance no
        // device properties.
        const std::vector<guint8> zeros(size, 0);
        fillArgument(client, zeros.data(), zeros.size(), size);
        complete(client, static_cast<long>(size));
    }
    return TRUE;
}

gboolean FakeEvdevNode::read(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Whole events only: with events of 24 bytes, a buffer of 100 has room for 4.
    const std::size_t room = static_cast<std::size_t>(arg->data_len) / sizeof(input_event);
    std::lock_guard guard(mutex_);
    if (gone_) {
        complete(client, -1, ENODEV);
        return TRUE;
    }
    // Nothing to hand out ends with EAGAIN, as on a non-blocking descriptor. A result of 0 would
    // look like the end of the file.
    if (queue_.empty() || room == 0) {
        complete(client, -1, EAGAIN);
        return TRUE;
    }
    // What does not fit stays queued in order. A frame of three events read with room for two is
    // split, and its report comes with the next read.
    const std::size_t count = std::min(room, queue_.size());
    std::vector<input_event> out(queue_.begin(), queue_.begin() + static_cast<long>(count));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(count));
    // For a read the argument is the buffer itself, so unlike in fillArgument() there is no
    // pointer to resolve.
    umockdev_ioctl_data_update(arg, 0, reinterpret_cast<guint8*>(out.data()),
                               static_cast<gint>(count * sizeof(input_event)));
    complete(client, static_cast<long>(count * sizeof(input_event)));
    return TRUE;
}

// MARK: - uinput

gboolean FakeUinput::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    const HandedOver handed(self);
    return static_cast<FakeUinput*>(self)->ioctl(client);
}

gboolean FakeUinput::onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    const HandedOver handed(self);
    return static_cast<FakeUinput*>(self)->write(client);
}

gboolean FakeUinput::ioctl(UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    std::lock_guard guard(mutex_);
    // Each open descriptor gets its own device. The size before growing is the index of the new
    // entry: the first client gets 0, the second 1. A known client keeps its index.
    auto [slot, fresh] = byClient_.try_emplace(client, devices_.size());
    // Must directly follow a fresh index, which points one past the end until the entry exists.
    if (fresh) devices_.emplace_back();
    Device& device = devices_[slot->second];
    const std::size_t size = _IOC_SIZE(request);
    if (request == UI_GET_VERSION) {
        const unsigned version = 5;
        fillArgument(client, &version, sizeof version, size);
    } else if (request == UI_DEV_SETUP) {
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        GError* error = nullptr;
        UMockdevIoctlData* setup =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(uinput_setup), &error);
        if (setup) {
            uinput_setup value{};
            std::memcpy(&value, setup->data, sizeof value);
            device.id = value.id;
            // The name field has a fixed size and may lack a NUL when full, so the length is
            // bounded.
            device.name = std::string(value.name, strnlen(value.name, sizeof value.name));
            g_object_unref(setup);
        } else if (error) {
            g_error_free(error);
        }
    } else if (request == UI_SET_KEYBIT) {
        const long code = numberArgument(client);
        // Codes outside the bit set are ignored, though the request still succeeds below.
        if (code >= 0 && code < KEY_CNT) device.keys[static_cast<std::size_t>(code)] = true;
    } else if (request == UI_SET_RELBIT) {
        const long code = numberArgument(client);
        if (code >= 0 && code < REL_CNT) device.rels[static_cast<std::size_t>(code)] = true;
    } else if (request == UI_DEV_CREATE) {
        device.created = true;
    } else if (request == UI_DEV_DESTROY) {
        // Only marked, not erased, so that a test can read the events of a closed device and the
        // other indexes stay valid.
        device.destroyed = true;
    } else if (_IOC_NR(request) == _IOC_NR(UI_GET_SYSNAME(0))) {
        // The number follows the slot: the first device is input100, the third input102.
        const std::string name = "input" + std::to_string(100 + slot->second);
        fillArgument(client, name.c_str(), name.size() + 1, size);
    }
    // Reached by every request, including ones not known above, so setting up a device does not
    // fail here.
    complete(client, 0);
    return TRUE;
}

gboolean FakeUinput::write(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const std::size_t length = static_cast<std::size_t>(arg->data_len);
    std::lock_guard guard(mutex_);
    const auto slot = byClient_.find(client);
    // Events count only after UI_DEV_CREATE. Earlier writes are left unrecorded but still report
    // success.
    if (slot != byClient_.end() && devices_[slot->second].created) {
        Device& device = devices_[slot->second];
        // Takes whole events and ignores a trailing partial one.
        for (std::size_t offset = 0; offset + sizeof(input_event) <= length;
             offset += sizeof(input_event)) {
            input_event ev{};
            // Copied out because the bytes need not be aligned for an input_event. The time is not
            // recorded.
            std::memcpy(&ev, arg->data + offset, sizeof ev);
            device.events.push_back({ev.type, ev.code, ev.value});
        }
    }
    // Claims the full length, so the writer sees no short write to repeat.
    complete(client, static_cast<long>(length));
    return TRUE;
}

std::vector<FakeUinput::Device> FakeUinput::devices() const {
    std::lock_guard guard(mutex_);
    // A copy made under the lock, so the caller can look through it while writes go on.
    return devices_;
}

FakeUinput::Device FakeUinput::device(const std::string& name) const {
    std::lock_guard guard(mutex_);
    // Searches from the newest, so when a device was made again under the same name its latest
    // version is found, even if already destroyed. An unknown name gives an empty Device.
    for (auto it = devices_.rbegin(); it != devices_.rend(); ++it) {
        if (it->name == name) return *it;
    }
    return {};
}

// Clears what was written but keeps the devices with their names and codes, so a test can look at
// the next step alone.
void FakeUinput::clearEvents() {
    std::lock_guard guard(mutex_);
    for (Device& device : devices_)
        device.events.clear();
}

// MARK: - Testbed

MockInput::MockInput() : testbed_(umockdev_testbed_new()) {}

MockInput::~MockInput() {
    // The handlers and the testbed go first, since their callbacks use raw pointers to uinput_ and
    // the nodes, which must outlive them.
    for (UMockdevIoctlBase* handler : handlers_)
        g_object_unref(handler);
    g_object_unref(testbed_);
    // The testbed's worker is done with them.
    takeOver(&uinput_);
    for (const auto& node : nodes_)
        takeOver(node.get());
}

MockInput::Mouse MockInput::addMouse(const MouseSpec& spec, const std::string& parent,
                                     int eventNumber, bool announce, bool isMouse) {
    Mouse mouse;
    const std::string number = std::to_string(eventNumber);
    // For number 5 this ends in /input/input5, with event5 below it and /dev/input/event5 as the
    // node.
    mouse.inputSyspath = "/sys" + parent + "/input/input" + number;
    mouse.syspath = mouse.inputSyspath + "/event" + number;
    mouse.devnode = "/dev/input/event" + number;
    // Two records parted by a blank line: the input device with its ids, then its event node. The
    // minor number is 64 plus the event number, so event5 is 13:69. The mouse property decides how
    // udev classes the device.
    std::string description =
        "P: " + parent + "/input/input" + number + "\nE: SUBSYSTEM=input" +
        "\nA: id/vendor=" + hex4(spec.vendor) + "\nA: id/product=" + hex4(spec.product) +
        "\nA: id/bustype=" + hex4(spec.busType) + "\nA: uniq=" + spec.uniq + "\n\nP: " + parent +
        "/input/input" + number + "/event" + number + "\nN: input/event" + number +
        "\nE: DEVNAME=/dev/input/event" + number + "\nE: SUBSYSTEM=input\nE: ID_INPUT=1\n" +
        (isMouse ? "E: ID_INPUT_MOUSE=1\n" : "E: ID_INPUT_KEY=1\n") +
        "A: dev=13:" + std::to_string(64 + eventNumber) + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
        const std::string message = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add a mouse: " + message);
    }
    // Set apart: a name need not be text the description format can carry.
    umockdev_testbed_set_attribute_binary(
        testbed_, mouse.inputSyspath.c_str(), "name",
        reinterpret_cast<guint8*>(const_cast<char*>(spec.name.data())),
        static_cast<gint>(spec.name.size()));
    // Shared between the returned Mouse and nodes_, so the raw pointer given to the handlers stays
    // valid after the test drops its copy.
    mouse.node = std::make_shared<FakeEvdevNode>(spec, clock_);
    nodes_.push_back(mouse.node);
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(FakeEvdevNode::onIoctl), mouse.node.get());
    g_signal_connect(handler, "handle-read", G_CALLBACK(FakeEvdevNode::onRead), mouse.node.get());
    // Must come before the attach, after which requests may arrive on the testbed's thread.
    handOver(mouse.node.get());
    if (!umockdev_testbed_attach_ioctl(testbed_, mouse.devnode.c_str(), handler, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot attach to " + mouse.devnode);
    }
    handlers_.push_back(handler);
    // Sent last, so that whoever opens the node on this event finds it answering. Without it, a
    // mouse is found only by listing the devices.
    if (announce) umockdev_testbed_uevent(testbed_, mouse.syspath.c_str(), "add");
    return mouse;
}

void MockInput::removeMouse(const Mouse& mouse) {
    // Set before the event goes out, so a reader woken by the removal already gets ENODEV.
    mouse.node->setGone();
    umockdev_testbed_uevent(testbed_, mouse.syspath.c_str(), "remove");
}

void MockInput::deleteNode(const Mouse& mouse) {
    // The node lives under the testbed's own root directory, not in the real /dev. Only the file
    // goes: the fake node is not marked gone, and no event is sent.
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const std::string path = std::string(root) + mouse.devnode;
    g_free(root);
    ::unlink(path.c_str());
}

void MockInput::addParent(const std::string& path, const std::string& subsystem,
                          const std::string& devtype) {
    // No N: line, so the parent exists in sysfs without a device node. Mice are placed below its
    // path.
    const std::string description =
        "P: " + path + "\nE: SUBSYSTEM=" + subsystem + "\nE: DEVTYPE=" + devtype + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add " + path);
    }
}

void MockInput::addUinput() {
    GError* error = nullptr;
    const char* description =
        "P: /devices/virtual/misc/uinput\nN: uinput\nE: DEVNAME=/dev/uinput\n"
        "E: SUBSYSTEM=misc\nA: dev=10:223\n";
    if (!umockdev_testbed_add_from_string(testbed_, description, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add uinput");
    }
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(FakeUinput::onIoctl), &uinput_);
    // There is a write handler but none for reads, as the fake only records what is sent to it.
    g_signal_connect(handler, "handle-write", G_CALLBACK(FakeUinput::onWrite), &uinput_);
    // As for the mice, handed over before the attach lets requests in. The destructor takes it
    // back.
    handOver(&uinput_);
    if (!umockdev_testbed_attach_ioctl(testbed_, "/dev/uinput", handler, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot attach to /dev/uinput");
    }
    handlers_.push_back(handler);
}

}  // namespace corvel::test
