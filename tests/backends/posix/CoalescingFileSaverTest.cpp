// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/CoalescingFileSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "app/CorvelApp.h"
#include "app/sim/SimulatedApp.h"
#include "core/persistence/PersistenceManager.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// The desktop's saver on the simulated platform: its timing runs on virtual time, its writes
// on its own thread.
struct CoalescingFileSaverTest : ::testing::Test {
    SimulatedApp app;
    SimPlatform& platform = app.platform;
    CoalescingFileSaver saver{platform.runLoop, platform.clock, platform.fileSystem};
    ScopedLogCapture log;

    std::shared_ptr<AppState> makeState() {
        return std::make_shared<AppState>(
            std::make_unique<PersistenceManager>(platform.fileSystem, saver), platform.loginItems,
            app.l10n);
    }
    // Turns the loop in short steps, each after the writer has finished what it was handed,
    // so that every outcome is heard at the saver's next turn whatever the writer's speed.
    void runUntil(double seconds) {
        while (platform.clock.now() < seconds) {
            saver.waitUntilWritten();
            platform.runLoop.advanceTo(std::min(seconds, platform.clock.now() + 0.01));
        }
        saver.waitUntilWritten();
    }
    int writes() {
        saver.waitUntilWritten();
        return platform.fileSystem.writeCount();
    }
    AppSettings onDisk() { return PersistenceManager(platform.fileSystem).loadSettings(); }
    static void setSmoothness(AppState& state, double smoothness) {
        DeviceProfile profile = state.getActiveProfile();
        profile.smoothness = smoothness;
        state.updateProfile(profile, "");
    }
};

TEST_F(CoalescingFileSaverTest, ADragIsWrittenFourTimesASecondAndItsEndIsOnDisk) {
    auto state = makeState();
    runUntil(1);
    EXPECT_EQ(writes(), 1) << "a first launch writes the defaults once, not for every save";

    std::thread::id writer;
    platform.fileSystem.onReplace = [&](const auto&, std::string_view) {
        writer = std::this_thread::get_id();
    };
    for (int i = 0; i < 20; ++i) {  // one change every 50 ms for a second
        runUntil(1 + i * 0.05);
        setSmoothness(*state, 0.3 + i * 0.01);
        EXPECT_DOUBLE_EQ(state->getActiveProfile().smoothness, 0.3 + i * 0.01);
        if (i == 0) {
            EXPECT_EQ(writes(), 1) << "nothing is written during the change's turn";
        }
    }
    runUntil(3);
    EXPECT_EQ(writes(), 1 + 5);  // at 1, 1.25, 1.5, 1.75 and the last change's bytes at 2
    EXPECT_NE(writer, std::this_thread::get_id());
    EXPECT_EQ(onDisk().deviceProfiles, state->deviceProfiles.get());
    EXPECT_DOUBLE_EQ(onDisk().deviceProfiles.at("__global").smoothness, 0.49);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(platform.runLoop.activeTimerCount(), 0u) << "an idle saver keeps no timer";
}

TEST_F(CoalescingFileSaverTest, SavesOfWhatTheFileHoldsWriteNothing) {
    auto first = makeState();
    runUntil(1);
    ASSERT_EQ(writes(), 1);
    first.reset();

    // A launch on the file it wrote saves the same bytes several times.
    auto state = makeState();
    runUntil(2);
    EXPECT_EQ(writes(), 1);

    // Assigned again unchanged, or changed and changed back before the next write.
    state->isEnabled = true;
    runUntil(3);
    state->isEnabled = false;
    state->isEnabled = true;
    runUntil(4);
    EXPECT_EQ(writes(), 1);

    state->isEnabled = false;
    runUntil(5);
    EXPECT_EQ(writes(), 2);
    state->isEnabled = false;
    runUntil(6);
    EXPECT_EQ(writes(), 2) << "the bytes just written are known";
    EXPECT_FALSE(onDisk().isEnabled);
}

TEST_F(CoalescingFileSaverTest, QuittingWritesWhatIsPendingBeforeReturning) {
    SimPlatform& p = platform;
    const PlatformServices sim = p.services();
    const PlatformServices withSaver{
        sim.clock,     sim.runLoop,       sim.fileSystem,        sim.userDefaults, sim.loginItems,
        sim.languages, sim.accessibility, sim.workspace,         sim.feedback,     sim.screens,
        sim.hid,       sim.notifications, sim.settingsLocations, sim.bundle,       sim.motion,
        saver,         sim.inputLoop,     sim.permissionGuide,   sim.setupCheck,   sim.applications,
        sim.control};
    CorvelApp program(withSaver, {});
    program.launch();
    runUntil(1);
    const int launched = writes();

    program.state()->isEnabled = false;
    setSmoothness(*program.state(), 0.8);
    program.terminate();  // the loop is never turned again
    EXPECT_EQ(platform.fileSystem.writeCount(), launched + 1);
    EXPECT_FALSE(onDisk().isEnabled);
    EXPECT_DOUBLE_EQ(onDisk().deviceProfiles.at("__global").smoothness, 0.8);
}

TEST_F(CoalescingFileSaverTest, AFailedWriteIsSaidOnceAndTheNextChangeTriesAgain) {
    auto state = makeState();
    runUntil(1);
    const int launched = writes();
    const std::string file =
        platform.fileSystem.root() / "Library" / "Application Support" / "Corvel" / "settings.json";

    platform.fileSystem.failWritesNoSpace = true;
    state->isEnabled = false;
    runUntil(2);
    runUntil(10);
    EXPECT_EQ(writes(), launched + 1) << "no retry of its own";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "Failed to save settings: could not write " + file + ": No space left on device");
    EXPECT_TRUE(onDisk().isEnabled);

    state->isEnabled = false;  // the same bytes again: not on disk, so written
    runUntil(11);
    EXPECT_EQ(writes(), launched + 2);
    EXPECT_EQ(log.lines().size(), 2u);

    platform.fileSystem.failWritesNoSpace = false;
    state->isEnabled = false;
    runUntil(12);
    EXPECT_EQ(writes(), launched + 3);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(onDisk().isEnabled);
}

}  // namespace
}  // namespace corvel
