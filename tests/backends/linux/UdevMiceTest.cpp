// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LinuxWorld.h"
#include "backends/linux/LinuxAccessibility.h"
#include "backends/linux/LinuxHidService.h"
#include "backends/linux/MouseIdentity.h"
#include "core/devices/DeviceManager.h"

namespace corvel::test {
namespace {

// Puts simulated input devices into a LinuxWorld and follows them from the mouse list through
// LinuxHidService and its manager up to DeviceManager's state; the last test asks
// LinuxAccessibility whether the device nodes can be used. Mice added before start() are found by
// it, while later changes need the watcher to fire. The manager's callbacks wait for the run loop,
// so the tests turn it by hand to tell a changed list from a delivered callback.
TEST(UdevMice, ListsRealMiceWithTheirIdentity) {
    LinuxWorld w;
    w.addMouse({.name = "Logitech USB Optical Mouse", .vendor = 0x046d, .product = 0xc077}, 5);
    // A Bluetooth LE mouse comes through uhid, under /devices/virtual but not a virtual input.
    w.input.addMouse({.name = "MX Anywhere",
                      .busType = BUS_BLUETOOTH,
                      .vendor = 0x046d,
                      .product = 0xb023,
                      .uniq = "d4:6a:91:00:11:22"},
                     "/devices/virtual/misc/uhid/0005:046D:B023.0003", 6);
    // Never touched: a uinput device (our own clones are such), and a keyboard.
    w.input.addMouse({.name = "Corvel clone"}, "/devices/virtual", 7);
    w.input.addMouse({.name = "Keyboard"}, usbInterface, 8, false, false);
    w.start();

    const auto& mice = w.mice->mice();
    ASSERT_EQ(mice.size(), 2u);
    // The order of the list is not relied on: each mouse is picked by its device node.
    const MouseNode& usb = mice[0].devnode == "/dev/input/event5" ? mice[0] : mice[1];
    const MouseNode& ble = mice[0].devnode == "/dev/input/event5" ? mice[1] : mice[0];
    EXPECT_EQ(usb.name, "Logitech USB Optical Mouse");
    EXPECT_EQ(usb.vendorID, 0x046d);
    EXPECT_EQ(usb.productID, 0xc077);
    EXPECT_EQ(usb.transport, "USB");
    EXPECT_EQ(usb.location, 0x01230000);  // bus 1, ports 2 and 3
    EXPECT_EQ(ble.devnode, "/dev/input/event6");
    EXPECT_EQ(ble.transport, "Bluetooth");
    // A Bluetooth mouse has no USB port chain, so its location is a hash of its unique address.
    EXPECT_EQ(ble.location, MouseIdentity::hashedLocation("d4:6a:91:00:11:22"));
    EXPECT_TRUE(w.log.lines().empty());
}

TEST(UdevMice, ABadNameIsShownSafelyAndSaidOnce) {
    LinuxWorld w;
    // 0xFF occurs nowhere in valid UTF-8; this one byte becomes one replacement character and the
    // rest of the name is kept.
    w.addMouse({.name = "Cheap\xFF Mouse"}, 5);
    w.start();
    ASSERT_EQ(w.mice->mice().size(), 1u);
    EXPECT_EQ(w.mice->mice()[0].name, "Cheap\xEF\xBF\xBD Mouse");
    // The whole log is compared, so a second warning for the same mouse would fail here.
    EXPECT_EQ(w.log.lines(), (std::vector<std::string>{
                                 "⚠️ The mouse at /dev/input/event5 reports a name that is "
                                 "not UTF-8; it is shown with replacement characters"}));
}

TEST(UdevMice, HotPlugReachesTheHidManagerOnTheMainLoop) {
    LinuxWorld w;
    w.addMouse({}, 5);
    w.start();
    LinuxHidService hid(*w.mice, w.platform.runLoop);
    auto manager = hid.createManager();
    ASSERT_TRUE(manager);
    std::vector<std::string> calls;
    manager->setDeviceMatching({{1, 2}});
    manager->registerDeviceMatchingCallback([&](const HidDeviceRef& device) {
        calls.push_back("match " + std::get<std::string>(device->property("Transport")));
    });
    // The callback reads a property of a mouse that is already unplugged, so the device handle
    // must keep its properties after the mouse has left the list.
    manager->registerDeviceRemovalCallback([&](const HidDeviceRef& device) {
        calls.push_back("remove " +
                        std::to_string(std::get<std::int64_t>(device->property("LocationID"))));
    });
    manager->scheduleWithRunLoop(RunLoop::Mode::defaultMode);
    ASSERT_TRUE(manager->open().ok());
    EXPECT_TRUE(calls.empty());  // callbacks come from the loop, never inside open()
    w.platform.runLoop.runPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"match USB"}));

    const auto second = w.addMouse({.name = "Second"}, 9, true);
    w.pump();
    ASSERT_EQ(manager->copyDevices()->size(), 2u);
    // One call for the mouse present at open() and one for the new mouse: the first is not
    // announced again.
    EXPECT_EQ(calls.size(), 2u);

    w.input.removeMouse(second);
    // Firing the watcher updates the list without turning the loop. The list therefore shows one
    // mouse while the removal callback still waits for runPending().
    w.watcher.fire();
    // By the removal callback the mouse has left the list.
    EXPECT_EQ(manager->copyDevices()->size(), 1u);
    w.platform.runLoop.runPending();
    EXPECT_EQ(calls.back(), "remove " + std::to_string(0x01230000));
}

TEST(UdevMice, TheDeviceListShowsLinuxMice) {
    LinuxWorld w;
    w.addMouse({.name = "Logitech USB Optical Mouse", .vendor = 0x046d, .product = 0xc077}, 5);
    w.start();
    LinuxHidService hid(*w.mice, w.platform.runLoop);
    auto state = w.app.makeState();
    auto devices =
        std::make_shared<DeviceManager>(state, hid, w.platform.runLoop, w.platform.languages);
    // The order matters: setupHIDManager() comes first because the manager used by the next lines
    // is taken from it, and the list is read once that manager is open.
    devices->setupHIDManager();
    devices->hidManager()->scheduleWithRunLoop(RunLoop::Mode::defaultMode);
    ASSERT_TRUE(devices->hidManager()->open().ok());
    devices->updateDeviceList();
    w.platform.runLoop.runPending();
    ASSERT_EQ(state->devices.get().size(), 1u);
    const MouseDevice& mouse = state->devices.get()[0];
    // Vendor 0x046d is 1133, product 0xc077 is 49271, and location 0x01230000 is 19070976.
    EXPECT_EQ(mouse.id, "1133-49271-19070976");
    EXPECT_EQ(mouse.name, "Logitech USB Optical Mouse");
    EXPECT_EQ(mouse.connectionType, "USB");
    // The only mouse in the list becomes the active one without being chosen.
    EXPECT_EQ(state->activeDeviceID.get(), mouse.id);
}

TEST(LinuxAccessibility, AccessIsTheDeviceNodes) {
    {
        LinuxWorld w;
        w.addMouse({}, 5);
        w.start();
        LinuxAccessibility access(w.mice.get(), w.input.uinputPath());
        EXPECT_TRUE(access.isTrusted(false));
        // Readable mice tell nothing of the modifier keys: only the access broker gives them.
        EXPECT_FALSE(access.preflightListenEventAccess());
        EXPECT_TRUE(w.log.lines().empty());
    }
    LinuxWorld w(false);  // no uinput
    w.addMouse({}, 5);
    w.start();
    LinuxAccessibility access(w.mice.get(), w.input.uinputPath());
    // The mouse is still there, so the missing uinput node alone is enough to refuse access.
    // Asking with false stays silent; asking with true logs one line.
    EXPECT_FALSE(access.isTrusted(false));
    EXPECT_TRUE(w.log.lines().empty());
    EXPECT_FALSE(access.isTrusted(true));  // no dialog exists: the request is said instead
    ASSERT_EQ(w.log.lines().size(), 1u);
    EXPECT_NE(w.log.lines()[0].find("no permission prompt"), std::string::npos);
    EXPECT_FALSE(access.preflightListenEventAccess());
}

}  // namespace
}  // namespace corvel::test
