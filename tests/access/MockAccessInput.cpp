// SPDX-License-Identifier: GPL-3.0-or-later
#include "MockAccessInput.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "support/ThreadHandOff.h"

namespace corvel::test {

namespace {

// EVIOCGRAB's argument, passed by value: a grab, or (0) its release.
bool grabRequested(UMockdevIoctlData* arg) {
    long value = 0;
    std::memcpy(&value, arg->data, std::min(sizeof value, static_cast<std::size_t>(arg->data_len)));
    return value != 0;
}

void complete(UMockdevIoctlClient* client, long result, int error = 0) {
    umockdev_ioctl_client_complete(client, result, error);
}

// The memory an ioctl's pointer argument points at, `length` bytes of it.
std::vector<guint8> argumentBytes(UMockdevIoctlData* arg, gsize offset, gsize length) {
    GError* error = nullptr;
    UMockdevIoctlData* target = umockdev_ioctl_data_resolve(arg, offset, length, &error);
    if (!target) {
        if (error) g_error_free(error);
        return {};
    }
    std::vector<guint8> bytes(target->data, target->data + target->data_len);
    g_object_unref(target);
    return bytes;
}

template <std::size_t N>
std::bitset<N> bitsOf(const std::vector<guint8>& bytes) {
    std::bitset<N> bits;
    for (std::size_t i = 0; i < N && i / 8 < bytes.size(); ++i)
        bits[i] = ((static_cast<unsigned>(bytes[i / 8]) >> (i % 8)) & 1U) != 0;
    return bits;
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFU);
    return text;
}

}  // namespace

// MARK: - Nodes

void FakeInputNode::key(std::uint16_t code, std::int32_t value) {
    std::lock_guard guard(mutex_);
    held_[code] = value != 0;
    deliver(EV_MSC, MSC_SCAN, code);  // as a keyboard sends with each key
    deliver(EV_KEY, code, value);
    deliver(EV_SYN, SYN_REPORT, 0);
}

void FakeInputNode::move(std::int32_t dx) {
    std::lock_guard guard(mutex_);
    deliver(EV_REL, REL_X, dx);
    deliver(EV_SYN, SYN_REPORT, 0);
}

void FakeInputNode::deliver(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    if (revoked_) return;
    if (type != EV_SYN) {
        if (typeMasked_ && !typeMask_[type]) return;
        if (type == EV_KEY && keyMasked_ && !keyMask_[code]) return;
    }
    input_event event{};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    event.input_event_sec = now.tv_sec;
    event.input_event_usec = now.tv_nsec / 1000;
    event.type = type;
    event.code = code;
    event.value = value;
    if (::write(master_, &event, sizeof event) != sizeof event)
        throw std::runtime_error("cannot write to the mocked node");
    if (type != EV_SYN) delivered_.push_back(event);
}

std::vector<input_event> FakeInputNode::delivered() const {
    std::lock_guard guard(mutex_);
    return delivered_;
}

int FakeInputNode::revokes() const {
    std::lock_guard guard(mutex_);
    return revokes_;
}

bool FakeInputNode::masked() const {
    std::lock_guard guard(mutex_);
    return typeMasked_ && keyMasked_;
}

std::bitset<KEY_CNT> FakeInputNode::keyMask() const {
    std::lock_guard guard(mutex_);
    return keyMask_;
}

std::bitset<EV_CNT> FakeInputNode::typeMask() const {
    std::lock_guard guard(mutex_);
    return typeMask_;
}

bool FakeInputNode::waitForRevokes(int count) const {
    std::unique_lock lock(mutex_);
    return ioctlDone_.wait_for(lock, std::chrono::seconds(20), [&] { return revokes_ >= count; });
}

bool FakeInputNode::waitForReader() const {
    std::unique_lock lock(mutex_);
    return ioctlDone_.wait_for(lock, std::chrono::seconds(20), [&] { return askedAfterMasks_; });
}

FakeInputNode::~FakeInputNode() {
    for (UMockdevIoctlClient* client : revokedClients_)
        g_object_unref(client);
}

// A new open of the node: what the node sends reaches it.
void FakeInputNode::onConnected(UMockdevIoctlBase*, UMockdevIoctlClient*, gpointer self) {
    const HandedOver handed(self);
    auto* node = static_cast<FakeInputNode*>(self);
    std::lock_guard guard(node->mutex_);
    node->revoked_ = false;
}

gboolean FakeInputNode::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    const HandedOver handed(self);
    auto* node = static_cast<FakeInputNode*>(self);
    const gboolean handled = node->ioctl(client);
    node->ioctlDone_.notify_all();
    return handled;
}

gboolean FakeInputNode::ioctl(UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::lock_guard guard(mutex_);
    if (std::find(revokedClients_.begin(), revokedClients_.end(), client) !=
        revokedClients_.end()) {
        complete(client, -1, ENODEV);
    } else if (request == EVIOCGRAB && heldElsewhere_ && grabRequested(arg)) {
        complete(client, -1, EBUSY);
    } else if (request == EVIOCREVOKE) {
        revokedClients_.push_back(static_cast<UMockdevIoctlClient*>(g_object_ref(client)));
        revoked_ = true;
        ++revokes_;
        complete(client, 0);
    } else if (request == EVIOCSMASK) {
        const auto header = argumentBytes(arg, 0, sizeof(input_mask));
        input_mask mask{};
        if (header.size() != sizeof mask) {
            complete(client, -1, EFAULT);
            return TRUE;
        }
        std::memcpy(&mask, header.data(), sizeof mask);
        UMockdevIoctlData* maskData = umockdev_ioctl_data_resolve(arg, 0, sizeof mask, nullptr);
        const auto codes =
            argumentBytes(maskData, offsetof(input_mask, codes_ptr), mask.codes_size);
        g_object_unref(maskData);
        if (mask.type == 0) {
            typeMasked_ = true;
            typeMask_ = bitsOf<EV_CNT>(codes);
        } else if (mask.type == EV_KEY) {
            keyMasked_ = true;
            keyMask_ = bitsOf<KEY_CNT>(codes);
        }
        complete(client, 0);
    } else if (_IOC_NR(request) == _IOC_NR(EVIOCGKEY(0)) && _IOC_TYPE(request) == 'E') {
        const std::size_t room = _IOC_SIZE(request);
        askedAfterMasks_ = typeMasked_ && keyMasked_;
        std::vector<guint8> bytes(room, 0);
        for (std::size_t i = 0; i < KEY_CNT && i / 8 < room; ++i) {
            if (held_[i]) bytes[i / 8] = static_cast<guint8>(bytes[i / 8] | (1U << (i % 8)));
        }
        GError* error = nullptr;
        UMockdevIoctlData* target = umockdev_ioctl_data_resolve(arg, 0, room, &error);
        if (target) {
            umockdev_ioctl_data_update(target, 0, bytes.data(), static_cast<gint>(room));
            g_object_unref(target);
        } else if (error) {
            g_error_free(error);
        }
        complete(client, static_cast<long>(room));
    } else {
        complete(client, 0);
    }
    return TRUE;
}

void FakeInputNode::setHeldElsewhere(bool held) {
    std::lock_guard guard(mutex_);
    heldElsewhere_ = held;
}

// MARK: - Testbed

MockAccessInput::MockAccessInput() : testbed_(umockdev_testbed_new()) {}

MockAccessInput::~MockAccessInput() {
    for (UMockdevIoctlBase* handler : handlers_)
        g_object_unref(handler);
    g_object_unref(testbed_);
    for (const auto& node : nodes_)
        takeOver(node.get());  // the testbed's worker is done with them
}

std::shared_ptr<FakeInputNode> MockAccessInput::attach(const std::string& devnode) {
    const int master = umockdev_testbed_get_dev_fd(testbed_, devnode.c_str());
    if (master < 0) throw std::runtime_error("no pty for " + devnode);
    // Raw, so that events pass the pty byte for byte.
    termios settings{};
    tcgetattr(master, &settings);
    cfmakeraw(&settings);
    tcsetattr(master, TCSANOW, &settings);
    auto node = std::make_shared<FakeInputNode>(master);
    UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(FakeInputNode::onIoctl), node.get());
    g_signal_connect(handler, "client-connected", G_CALLBACK(FakeInputNode::onConnected),
                     node.get());
    handOver(node.get());
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, devnode.c_str(), handler, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot attach to " + devnode);
    }
    handlers_.push_back(handler);
    nodes_.push_back(node);
    return node;
}

MockAccessInput::Device MockAccessInput::add(const DeviceSpec& spec, bool announce) {
    const std::string number = std::to_string(spec.number);
    const std::string input = spec.parent + "/input/input" + number;
    Device device;
    device.syspath = "/sys" + input + "/event" + number;
    device.devnode = "/dev/input/event" + number;
    std::string description =
        "P: " + input + "\nE: SUBSYSTEM=input\nA: id/bustype=" + hex4(spec.busType) +
        "\nA: name=" + spec.name + "\n\nP: " + input + "/event" + number + "\nN: input/event" +
        number + "\nE: DEVNAME=" + device.devnode + "\nE: SUBSYSTEM=input\nE: ID_INPUT=1\n";
    if (spec.mouse) description += "E: ID_INPUT_MOUSE=1\n";
    if (spec.keyboard) description += "E: ID_INPUT_KEY=1\nE: ID_INPUT_KEYBOARD=1\n";
    description += "A: dev=13:" + std::to_string(64 + spec.number) + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
        const std::string message = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add a device: " + message);
    }
    device.node = attach(device.devnode);
    if (announce) umockdev_testbed_uevent(testbed_, device.syspath.c_str(), "add");
    return device;
}

void MockAccessInput::remove(const Device& device) {
    umockdev_testbed_uevent(testbed_, device.syspath.c_str(), "remove");
}

void MockAccessInput::forget(const Device& device) {
    umockdev_testbed_remove_device(testbed_, device.syspath.c_str());
}

void MockAccessInput::setProperty(const Device& device, const std::string& name,
                                  const std::string& value) {
    umockdev_testbed_set_property(testbed_, device.syspath.c_str(), name.c_str(), value.c_str());
}

void MockAccessInput::addUinput() {
    GError* error = nullptr;
    const char* description =
        "P: /devices/virtual/misc/uinput\nN: uinput\nE: DEVNAME=/dev/uinput\n"
        "E: SUBSYSTEM=misc\nA: dev=10:223\n";
    if (!umockdev_testbed_add_from_string(testbed_, description, &error)) {
        if (error) g_error_free(error);
        throw std::runtime_error("cannot add uinput");
    }
    attach("/dev/uinput");
}

}  // namespace corvel::test
