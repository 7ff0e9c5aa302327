// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/devices/DeviceManager.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"

namespace corvel {
namespace {

using Props = SimHidDevice::Properties;

Props mouse(std::int64_t vendor, std::int64_t product, std::string name, std::int64_t location) {
    return {vendor, product, std::move(name), std::string("Bluetooth"), location};
}

struct DeviceManagerTest : ::testing::Test, SimulatedApp {
    std::shared_ptr<AppState> state = makeState();
    std::shared_ptr<DeviceManager> manager =
        std::make_shared<DeviceManager>(state, platform.hid, platform.runLoop, platform.languages);

    void launch() {
        manager->setupHIDManager();
        ASSERT_NE(manager->hidManager(), nullptr);
        manager->hidManager()->scheduleWithRunLoop(RunLoop::Mode::defaultMode);
        ASSERT_TRUE(manager->hidManager()->open().ok());
        manager->updateDeviceList();
        platform.runLoop.runPending();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& d : state->devices.get())
            out.push_back(d.name);
        return out;
    }
};

TEST_F(DeviceManagerTest, RecordsFromDeviceProperties) {
    SimHidDevice full(mouse(1133, 45095, "MX Anywhere", 0x14100000));
    const auto record = MouseDevice::from(full);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              (MouseDevice{"1133-45095-336592896", "MX Anywhere", 1133, 45095, "Bluetooth", true}));

    SimHidDevice bare({1, 2, {}, {}, {}});
    EXPECT_EQ(MouseDevice::from(bare)->name, "Unknown Mouse");
    EXPECT_EQ(MouseDevice::from(bare)->connectionType, "USB");
    EXPECT_EQ(MouseDevice::from(bare)->id, "1-2-0");

    SimHidDevice noProduct({1, {}, std::string("X"), {}, {}});
    SimHidDevice textVendor({std::string("1"), 2, std::string("X"), {}, {}});
    EXPECT_FALSE(MouseDevice::from(noProduct));
    EXPECT_FALSE(MouseDevice::from(textVendor));
}

TEST_F(DeviceManagerTest, NamesSortLikeFileNames) {
    std::vector<MouseDevice> devices;
    for (const auto& [id, name] :
         std::vector<std::pair<std::string, std::string>>{{"1", "mouse 10"},
                                                          {"2", "Mouse 9"},
                                                          {"3", "apple Mouse"},
                                                          {"4", "Mouse 9"},
                                                          {"5", "Ñandú"},
                                                          {"6", "Zeta"}}) {
        devices.push_back({id, name, 1, 1, "USB", true});
    }
    const auto sorted = DeviceManager::sortedByName(devices, "es-ES");
    std::vector<std::string> ids;
    for (const auto& d : sorted)
        ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "2", "4", "1", "5", "6"}));
}

TEST_F(DeviceManagerTest, PublishesOnALaterTurnAndSelectsTheFirstNonAppleMouse) {
    platform.hid.plug(mouse(1452, 1, "Apple Magic Mouse", 1));
    platform.hid.plug(mouse(1133, 2, "Zed Mouse", 2));
    platform.hid.plug({1, 2, std::string("Keyboard"), {}, {}, 1, 6});  // not a mouse
    manager->setupHIDManager();
    manager->hidManager()->scheduleWithRunLoop(RunLoop::Mode::defaultMode);
    ASSERT_TRUE(manager->hidManager()->open().ok());
    manager->updateDeviceList();
    EXPECT_TRUE(state->devices.get().empty()) << "published asynchronously";
    platform.runLoop.runPending();
    EXPECT_EQ(names(), (std::vector<std::string>{"Apple Magic Mouse", "Zed Mouse"}));
    EXPECT_EQ(state->activeDeviceID.get(), "1133-2-2");
}

TEST_F(DeviceManagerTest, OnlyAppleMiceSelectTheFirstInNameOrder) {
    platform.hid.plug(mouse(1452, 2, "Magic Trackpad", 2));
    platform.hid.plug(mouse(1452, 1, "Magic Mouse", 1));
    launch();
    EXPECT_EQ(state->activeDeviceID.get(), "1452-1-1");
}

TEST_F(DeviceManagerTest, SelectionStillListedIsKeptAndNothingIsSaved) {
    platform.hid.plug(mouse(1133, 2, "B Mouse", 2));
    launch();
    platform.hid.plug(mouse(1133, 1, "A Mouse", 1));
    const int writes = platform.fileSystem.writeCount();
    platform.runLoop.runPending();
    EXPECT_EQ(names(), (std::vector<std::string>{"A Mouse", "B Mouse"}));
    EXPECT_EQ(state->activeDeviceID.get(), "1133-2-2");
    EXPECT_EQ(platform.fileSystem.writeCount(), writes);
}

TEST_F(DeviceManagerTest, LastMouseRemovedClearsTheSelectionEvenIfStillReportedAtRemoval) {
    platform.hid.reportRemovedDeviceDuringRemoval = true;
    auto only = platform.hid.plug(mouse(1133, 2, "B Mouse", 2));
    launch();
    ASSERT_EQ(state->activeDeviceID.get(), "1133-2-2");
    const int writes = platform.fileSystem.writeCount();
    platform.hid.unplug(only);
    platform.runLoop.runPending();
    EXPECT_TRUE(state->devices.get().empty());
    EXPECT_FALSE(state->activeDeviceID.get().has_value());
    EXPECT_EQ(platform.fileSystem.writeCount() - writes, 1) << "the cleared selection is saved";
}

TEST_F(DeviceManagerTest, NonAppleMouseReplacesAVanishedSelection) {
    state->activeDeviceID = "gone";
    platform.hid.plug(mouse(1452, 1, "Apple Mouse", 1));
    platform.hid.plug(mouse(1133, 2, "Zed Mouse", 2));
    launch();
    EXPECT_EQ(state->activeDeviceID.get(), "1133-2-2");
}

TEST_F(DeviceManagerTest, NoManagerOrNoDeviceSetChangesNothing) {
    state->activeDeviceID = "kept";
    platform.hid.refuseManager = true;
    manager->setupHIDManager();
    EXPECT_EQ(manager->hidManager(), nullptr);
    manager->updateDeviceList();
    platform.runLoop.runPending();
    EXPECT_EQ(state->activeDeviceID.get(), "kept");

    platform.hid.refuseManager = false;
    platform.hid.copyReturnsNone = true;
    manager->setupHIDManager();
    manager->updateDeviceList();
    platform.runLoop.runPending();
    EXPECT_EQ(state->activeDeviceID.get(), "kept");
}

TEST_F(DeviceManagerTest, PublicationAfterTheManagerOrTheStateIsGoneDoesNothing) {
    platform.hid.plug(mouse(1133, 2, "B Mouse", 2));
    manager->setupHIDManager();
    manager->updateDeviceList();
    manager.reset();
    platform.runLoop.runPending();
    EXPECT_TRUE(state->devices.get().empty());

    auto other =
        std::make_shared<DeviceManager>(state, platform.hid, platform.runLoop, platform.languages);
    other->setupHIDManager();
    other->updateDeviceList();
    const int writes = platform.fileSystem.writeCount();
    state.reset();
    platform.runLoop.runPending();  // must not touch the destroyed state
    EXPECT_EQ(platform.fileSystem.writeCount(), writes);
}

}  // namespace
}  // namespace corvel
