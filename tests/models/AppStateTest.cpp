// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/sim/SimulatedApp.h"
#include "backends/sim/SimPlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {
namespace {

struct AppStateTest : ::testing::Test, SimulatedApp {
    ScopedLogCapture log;

    std::filesystem::path file() const {
        return platform.fileSystem.root() / "Library/Application Support/Corvel/settings.json";
    }
    void writeFile(const std::string& text) {
        ASSERT_TRUE(platform.fileSystem.createDirectories(file().parent_path()).ok());
        ASSERT_TRUE(platform.fileSystem.replaceAtomically(file(), text).ok());
    }
    nlohmann::json readFile() const {
        return nlohmann::json::parse(platform.fileSystem.readFile(file()).value.value_or("null"));
    }
    static MouseDevice mouse(std::string id, std::int64_t vendor, std::string name = "Mouse") {
        return {std::move(id), std::move(name), vendor, 1, "USB", true};
    }
};

TEST_F(AppStateTest, ConstructionMigratesAnOldFileByWritingItBackAndLeavesTheLoginItemAlone) {
    writeFile(R"({"isEnabled": false, "launchAtLogin": true, "applyToAllNonAppleMice": true,
                  "deviceProfiles": {"__global": {"swipeUpAction": "Launchpad"}},
                  "activeDeviceID": "1-2-3"})");
    const int writesBefore = platform.fileSystem.writeCount();
    auto state = makeState();
    EXPECT_FALSE(state->isEnabled);
    EXPECT_TRUE(state->launchAtLogin);
    EXPECT_EQ(platform.fileSystem.writeCount() - writesBefore, 2);
    const auto written = readFile();
    EXPECT_FALSE(written["deviceProfiles"]["__global"].contains("swipeUpAction"));
    EXPECT_EQ(written["deviceProfiles"]["__global"]["gestureActionsByButton"]["2"]["swipeUpAction"],
              "Launchpad");
    EXPECT_EQ(written["activeDeviceID"], "1-2-3");
    EXPECT_EQ(platform.loginItems.registerCalls + platform.loginItems.unregisterCalls, 0);
}

TEST_F(AppStateTest, ProfileResolutionAndWhereEditsGo) {
    auto state = makeState();
    EXPECT_EQ(state->getActiveProfile(), DeviceProfile::defaults()) << "no profiles at all";

    // Shared mode, nothing selected: the first edit creates the shared profile.
    DeviceProfile edited = state->getActiveProfile();
    edited.smoothness = 0.3;
    state->updateProfile(edited, "");
    EXPECT_EQ(state->deviceProfiles.get().count("__global"), 1u);
    EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.3);

    // Shared mode on with a selected mouse that has its own profile: the shared one rules.
    DeviceProfileMap profiles = state->deviceProfiles;
    profiles["m1"].smoothness = 0.9;
    state->deviceProfiles = profiles;
    state->activeDeviceID = "m1";
    EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.3);
    edited.smoothness = 0.4;
    state->updateProfile(edited, "m1");
    EXPECT_DOUBLE_EQ(state->deviceProfiles.get().at("__global").smoothness, 0.4);
    EXPECT_DOUBLE_EQ(state->deviceProfiles.get().at("m1").smoothness, 0.9);

    // Per-mouse: the mouse's own profile; a mouse without one sees the shared profile until
    // its first edit, which leaves the shared profile unchanged.
    state->applyToAllNonAppleMice = false;
    EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.9);
    state->activeDeviceID = "m2";
    DeviceProfile forM2 = state->getActiveProfile();
    EXPECT_DOUBLE_EQ(forM2.smoothness, 0.4);
    forM2.invertScrollDirection = false;
    state->updateProfile(forM2, "m2");
    EXPECT_FALSE(state->getActiveProfile().invertScrollDirection);
    EXPECT_TRUE(state->deviceProfiles.get().at("__global").invertScrollDirection);

    // Per-mouse with nothing selected: edits go to the shared profile.
    state->activeDeviceID = std::nullopt;
    edited.smoothness = 0.5;
    state->updateProfile(edited, "");
    EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.5);
    EXPECT_EQ(readFile()["deviceProfiles"]["__global"]["smoothness"], 0.5);
}

TEST_F(AppStateTest, ProfileUnderTheEmptyKeyIsHonouredWhenNoSharedProfileExists) {
    writeFile(R"({"isEnabled": true, "launchAtLogin": false, "applyToAllNonAppleMice": false,
                  "deviceProfiles": {"": {"smoothness": 0.2}}, "activeDeviceID": "x"})");
    auto state = makeState();
    EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.2);
}

TEST_F(AppStateTest, EveryEditNotifiesOnceBeforeStoringAndSavesOnce) {
    auto state = makeState();
    int notifications = 0;
    bool sawOldValue = false;
    auto sub = state->deviceProfiles.subscribe([&](const DeviceProfileMap&) {
        ++notifications;
        sawOldValue = state->deviceProfiles.get().empty();
    });
    int wholeObject = 0;
    auto whole = state->objectWillChange.subscribe([&] { ++wholeObject; });
    const int writes = platform.fileSystem.writeCount();
    state->updateProfile(DeviceProfile::defaults(), "");
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(sawOldValue);
    EXPECT_EQ(wholeObject, 1);
    EXPECT_EQ(platform.fileSystem.writeCount() - writes, 1);
}

TEST_F(AppStateTest, LoginItemAlignmentAndUpdates) {
    auto state = makeState();
    auto& items = platform.loginItems;

    items.setStatus(LoginItems::requiresApproval);
    state->refreshLoginItemStatus();
    EXPECT_TRUE(state->launchAtLogin);
    EXPECT_EQ(state->loginItemMessage.get(),
              UserMessage("Allow Corvel in System Settings → General → Login Items."));
    EXPECT_EQ(items.registerCalls + items.unregisterCalls, 0) << "alignment pushes nothing back";
    EXPECT_EQ(readFile()["launchAtLogin"], true);

    // Already enabled: turning it on makes no registration call.
    items.setStatus(LoginItems::enabled);
    state->launchAtLogin = true;
    EXPECT_EQ(items.registerCalls, 0);
    EXPECT_FALSE(state->loginItemMessage.get().has_value());

    // A successful change saves twice: once while aligning, once after the assignment.
    int writes = platform.fileSystem.writeCount();
    state->launchAtLogin = false;
    EXPECT_EQ(items.unregisterCalls, 1);
    EXPECT_EQ(platform.fileSystem.writeCount() - writes, 2);
    EXPECT_FALSE(state->launchAtLogin);
    EXPECT_EQ(readFile()["launchAtLogin"], false);

    // A failed registration leaves the preference matching the system and says why.
    items.registerError = "The operation couldn’t be completed.";
    writes = platform.fileSystem.writeCount();
    state->launchAtLogin = true;
    EXPECT_EQ(platform.fileSystem.writeCount() - writes, 1) << "no extra save on the failure path";
    EXPECT_EQ(items.registerCalls, 1);
    EXPECT_FALSE(state->launchAtLogin);
    EXPECT_EQ(
        state->loginItemMessage.get(),
        UserMessage("Could not update login item: %@",
                    std::vector<UserMessage>{UserMessage("The operation couldn’t be completed.")}));
    EXPECT_EQ(readFile()["launchAtLogin"], false);
}

TEST_F(AppStateTest, ResetRestoresDefaultsAndSelectsTheFirstNonAppleMouse) {
    auto state = makeState();
    state->isEnabled = false;
    state->applyToAllNonAppleMice = false;
    state->updateProfile(DeviceProfile::defaults(), "x");
    state->devices = {mouse("a", 1452), mouse("b", 1133), mouse("c", 1133)};
    platform.loginItems.setStatus(LoginItems::enabled);
    const int unregisters = platform.loginItems.unregisterCalls;
    const int writes = platform.fileSystem.writeCount();
    state->resetAllSettings();
    EXPECT_EQ(platform.loginItems.unregisterCalls - unregisters, 1);
    // One save per assignment, plus the one of the login-item alignment after unregistering.
    EXPECT_EQ(platform.fileSystem.writeCount() - writes, 6);
    EXPECT_TRUE(state->isEnabled);
    EXPECT_FALSE(state->launchAtLogin);
    EXPECT_TRUE(state->applyToAllNonAppleMice);
    EXPECT_TRUE(state->deviceProfiles.get().empty());
    EXPECT_EQ(state->activeDeviceID.get(), "b");
    EXPECT_EQ(state->devices.get().size(), 3u);

    state->devices = {mouse("a", 1452)};
    state->resetAllSettings();
    EXPECT_FALSE(state->activeDeviceID.get().has_value()) << "only Apple mice listed";
    EXPECT_EQ(readFile(), AppSettings::defaults().toJson());
}

// The rules are mouse settings too: a reset takes them, the pause and whose settings the pages
// edit; someone who has none saves no more often than before.
TEST_F(AppStateTest, ResetTakesTheApplicationRulesAndThePause) {
    auto state = makeState();
    TrackedApplication terminal;
    terminal.id = "org.gnome.Terminal";
    terminal.name = "Terminal";
    ASSERT_TRUE(state->addApplicationRule(terminal));
    EXPECT_FALSE(state->addApplicationRule(terminal)) << "one rule per application";
    state->editedApplicationID = terminal.id;
    state->pauseInFullScreen = true;
    state->resetAllSettings();
    EXPECT_TRUE(state->applicationRules.get().empty());
    EXPECT_FALSE(state->pauseInFullScreen);
    EXPECT_FALSE(state->editedApplicationID.get());
    EXPECT_EQ(readFile(), AppSettings::defaults().toJson());
}

TEST_F(AppStateTest, DerivedTexts) {
    auto state = makeState();
    state->isEventTapRunning = true;
    state->isEnabled = false;
    EXPECT_EQ(state->runtimeStatus(), "Paused");
    state->isEnabled = true;
    EXPECT_EQ(state->runtimeStatus(), "Active");
    state->isEventTapRunning = false;
    EXPECT_EQ(state->runtimeStatus(), "Setup needed");

    EXPECT_EQ(state->profileTargetName(), "Shared mouse profile");
    state->applyToAllNonAppleMice = false;
    state->devices = {mouse("m1", 1133, "Trail Mouse")};
    state->activeDeviceID = "m1";
    EXPECT_EQ(state->profileTargetName(), "Trail Mouse");
    state->activeDeviceID = "gone";
    EXPECT_EQ(state->profileTargetName(), "Default mouse profile");
}

TEST_F(AppStateTest, UnreadableFileIsKeptBesideTheDefaultsWrittenAtStart) {
    writeFile(R"({"isEnabled": "yes"})");
    auto state = makeState();
    EXPECT_TRUE(state->isEnabled);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "Failed to load settings: isEnabled: expected true or false, found a string");
    EXPECT_EQ(log.lines()[1],
              "The unreadable settings file was kept as " + file().string() + ".unreadable");
    EXPECT_EQ(readFile(), AppSettings::defaults().toJson());
    EXPECT_EQ(platform.fileSystem.readFile(file().string() + ".unreadable").value,
              R"({"isEnabled": "yes"})");
}

}  // namespace
}  // namespace corvel
