// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CorvelApp.h"

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/sim/makePlatform.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "models/AppState.h"
#include "platform/Log.h"

namespace corvel {
namespace {

struct NullStatusBar : StatusBarControlling {
    std::vector<std::string> calls;
    void presentSettingsWindow(std::optional<SettingsTab> tab) override {
        calls.push_back(std::string(tab ? rawValue(*tab) : "none"));
    }
    void showQuickControls() override {}
    void closePopover() override {}
};

struct CorvelAppTest : ::testing::Test {
    std::unique_ptr<SimPlatform> platform = sim::makePlatform();
    ScopedLogCapture log;
};

TEST_F(CorvelAppTest, LaunchBuildsTheStateAndHandsTheInterfaceEverythingItNeeds) {
    auto statusBar = std::make_shared<NullStatusBar>();
    const AppContext* seen = nullptr;
    std::shared_ptr<AppState> stateAtCreation;
    CorvelApp::Options options;
    options.makeStatusBar = [&](const AppContext& context) {
        seen = &context;
        EXPECT_EQ(&context.language, &context.l10n.language());
        EXPECT_TRUE(context.state->isEnabled.get());
        EXPECT_FALSE(context.state->isEventTapRunning.get()) << "the tap starts later";
        return statusBar;
    };
    options.stateCreated = [&](const std::shared_ptr<AppState>& state) { stateAtCreation = state; };
    CorvelApp app(platform->services(), std::move(options));
    EXPECT_EQ(app.state(), nullptr);

    app.launch();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(app.state(), stateAtCreation);
    EXPECT_TRUE(app.state()->isEventTapRunning.get());
    EXPECT_EQ(statusBar->calls, std::vector<std::string>{"general"}) << "launch at login is off";
    EXPECT_TRUE(app.reopen());
    EXPECT_EQ(statusBar->calls, (std::vector<std::string>{"general", "general"}));

    app.terminate();
    EXPECT_FALSE(app.state()->isEventTapRunning.get());
    EXPECT_EQ(platform->events.tapCount(), 0u);
}

// A new profile starts where the platform says: on Linux the wheel is not reversed again and
// the forward button keeps its click; a stored profile keeps what it holds.
TEST_F(CorvelAppTest, NewProfilesStartFromThePlatformsDefaults) {
    {
        CorvelApp app(platform->services(), {});
        app.launch();
        EXPECT_EQ(app.state()->getActiveProfile(), DeviceProfile::defaults());
        app.terminate();
    }
    platform->profileDefaults = ProfileDefaults::linuxDesktop();
    CorvelApp app(platform->services(), {});
    app.launch();
    const DeviceProfile& fresh = app.state()->getActiveProfile();
    EXPECT_FALSE(fresh.invertScrollDirection);
    EXPECT_EQ(fresh.button4Action, ButtonAction::systemDefault);
    DeviceProfile stored = fresh;
    stored.invertScrollDirection = true;
    app.state()->updateProfile(stored, "");
    app.state()->resetAllSettings();
    EXPECT_FALSE(app.state()->getActiveProfile().invertScrollDirection) << "a reset starts anew";
    app.terminate();
}

TEST_F(CorvelAppTest, FindsTheShippedTranslationsAtRunTime) {
    CorvelApp app(platform->services(), {});
    app.language().choice = LanguageChoice::spanish;
    EXPECT_NE(app.l10n().text("Paused"), "Paused") << "the Spanish table was found";
    EXPECT_TRUE(log.lines().empty());
}

// The desktop program's way: the process's shared objects are the program's own. Only one
// test in the process may do this.
TEST_F(CorvelAppTest, RegisteringSharedMakesTheSingletonsThisProgramsObjects) {
    CorvelApp::Options options;
    options.registerShared = true;
    options.tables = std::make_shared<TranslationTables>();
    CorvelApp app(platform->services(), std::move(options));
    app.launch();
    EXPECT_EQ(&app.language(), &AppLanguage::shared());
    EXPECT_EQ(&app.l10n(), &L10n::shared());
    EXPECT_EQ(app.state(), AppState::shared());
    app.terminate();
}

}  // namespace
}  // namespace corvel
