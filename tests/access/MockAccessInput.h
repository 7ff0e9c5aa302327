// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>
#include <umockdev.h>

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvel::test {

// An evdev node under umockdev, for the broker's tests. Opening its path gives a pty that
// umockdev made for it, and the same pty reaches the client when the broker passes the
// descriptor; what the node "sends" is written into that pty, so any holder of the descriptor
// reads it, and epoll sees it readable. Its ioctls come here, on umockdev's thread, and are
// answered as the kernel's evdev would for what the broker uses: EVIOCSMASK filters what is
// delivered from then on, EVIOCGKEY reports the keys held, EVIOCREVOKE cuts off the open file
// it is asked on. Each open of the node is a connection of its own to umockdev, as each is a
// file of its own to evdev: a revoked one answers ENODEV from then on, and a later open is
// new, so it can be revoked again. The node's one pty serves every open, so nothing is
// delivered after a revocation until the node is opened again.
class FakeInputNode {
  public:
    FakeInputNode(int master) : master_(master) {}
    ~FakeInputNode();
    FakeInputNode(const FakeInputNode&) = delete;
    FakeInputNode& operator=(const FakeInputNode&) = delete;

    // One key event and its SYN_REPORT, filtered by the masks its readers set.
    void key(std::uint16_t code, std::int32_t value);
    // A relative motion and its SYN_REPORT.
    void move(std::int32_t dx);

    // Another program holds the node: a grab is refused with EBUSY.
    void setHeldElsewhere(bool held);

    // Everything that got through to a reader, SYN_REPORTs left out.
    std::vector<input_event> delivered() const;
    int revokes() const;
    // The EV_KEY codes the last mask let through, when one was set; the types it allowed.
    bool masked() const;
    std::bitset<KEY_CNT> keyMask() const;
    std::bitset<EV_CNT> typeMask() const;
    // Wait, with a generous deadline, for the broker's thread to have revoked the node `count`
    // times, or to have set both of its masks and then asked which keys are down (after which
    // every key is news to it).
    bool waitForRevokes(int count) const;
    bool waitForReader() const;

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

  private:
    gboolean ioctl(UMockdevIoctlClient* client);
    void deliver(std::uint16_t type, std::uint16_t code, std::int32_t value);

    int master_;
    mutable std::mutex mutex_;
    mutable std::condition_variable ioctlDone_;
    std::bitset<KEY_CNT> held_;
    bool typeMasked_ = false;
    bool keyMasked_ = false;
    std::bitset<EV_CNT> typeMask_;
    std::bitset<KEY_CNT> keyMask_;
    bool revoked_ = false;  // since the node was last opened
    // The opens revoked, each held so that no later connection can take its address.
    std::vector<UMockdevIoctlClient*> revokedClients_;
    bool heldElsewhere_ = false;
    bool askedAfterMasks_ = false;
    int revokes_ = 0;
    std::vector<input_event> delivered_;
};

// A umockdev testbed of input devices as udev describes them, and /dev/uinput.
class MockAccessInput {
  public:
    struct DeviceSpec {
        std::string parent = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0";
        int number = 0;
        std::string name = "Test Device";
        std::uint16_t busType = BUS_USB;
        bool mouse = false;
        bool keyboard = false;
    };
    struct Device {
        std::string syspath;  // the event node's
        std::string devnode;
        std::shared_ptr<FakeInputNode> node;
    };

    MockAccessInput();
    ~MockAccessInput();
    MockAccessInput(const MockAccessInput&) = delete;
    MockAccessInput& operator=(const MockAccessInput&) = delete;

    // `announce`: send udev's "add" event, as for a device plugged in while running.
    Device add(const DeviceSpec& spec, bool announce = false);
    // Udev's "remove" event; forget() then takes the device out of the testbed, once the
    // broker has let go of it (umockdev ends the process when a node that is gone is opened).
    void remove(const Device& device);
    void forget(const Device& device);
    void setProperty(const Device& device, const std::string& name, const std::string& value);
    void addUinput();

  private:
    std::shared_ptr<FakeInputNode> attach(const std::string& devnode);

    UMockdevTestbed* testbed_;
    std::vector<UMockdevIoctlBase*> handlers_;
    std::vector<std::shared_ptr<FakeInputNode>> nodes_;
};

}  // namespace corvel::test
