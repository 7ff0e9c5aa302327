// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "ui/settings/PreferencesSettingsViewModel.h"
#include "ui/theme/CorvelTheme.h"

namespace corvel {
namespace {

using test::UiWorld;

struct PreferencesWorld : UiWorld {
    PreferencesSettingsViewModel model{sim.context()};
};

TEST(PreferencesSettingsViewModelTest, LanguagePickerStoresTheChoiceAndRetitlesItself) {
    PreferencesWorld world;
    EXPECT_EQ(world.model.languageTitles(), (QStringList{"Follow system", "Español", "English"}));
    EXPECT_EQ(world.model.languageIndex(), 0);
    EXPECT_EQ(world.model.languageCode(), "en");

    world.model.setLanguageIndex(1);
    EXPECT_EQ(world.sim.language.choice.get(), LanguageChoice::spanish);
    EXPECT_EQ(world.sim.platform.userDefaults.values().at("CorvelLanguage"), "es");
    EXPECT_EQ(world.model.languageCode(), "es");
    EXPECT_EQ(world.model.languageTitles(),
              (QStringList{"Según el sistema", "Español", "English"}));

    world.model.setLanguageIndex(3);  // no such segment
    EXPECT_EQ(world.sim.language.choice.get(), LanguageChoice::spanish);
    world.model.setLanguageIndex(2);
    EXPECT_EQ(world.model.languageIndex(), 2);
    EXPECT_EQ(world.model.languageCode(), "en");
}

TEST(PreferencesSettingsViewModelTest, AppearancePickerShowsAndStoresTheChoice) {
    PreferencesWorld world;
    EXPECT_EQ(world.model.appearanceTitles(), (QStringList{"System", "Light", "Dark"}));
    const std::pair<const char*, int> shown[] = {
        {"system", 0}, {"light", 1}, {"dark", 2}, {"Dark", -1}, {"", -1}};
    for (const auto& [stored, index] : shown) {
        world.sim.appearance.choice = stored;
        EXPECT_EQ(world.model.appearanceIndex(), index) << stored;
    }
    world.model.setAppearanceIndex(2);
    EXPECT_EQ(world.sim.platform.userDefaults.values().at("CorvelAppearance"), "dark");
    EXPECT_TRUE(world.ui->theme().dark());
    world.model.setAppearanceIndex(0);
    EXPECT_EQ(world.sim.appearance.choice.get(), "system");
}

TEST(PreferencesSettingsViewModelTest, LoginItemMessageOnlyWhileThereIsOne) {
    struct Case {
        std::optional<UserMessage> message;
        LanguageChoice language;
        const char* shown;
    };
    const Case cases[] = {
        {std::nullopt, LanguageChoice::english, ""},
        {UserMessage("Allow Corvel in System Settings → General → Login Items."),
         LanguageChoice::english, "Allow Corvel in System Settings → General → Login Items."},
        {UserMessage("Could not update login item: %@", {"The operation failed."}),
         LanguageChoice::spanish, "No se pudo actualizar el ítem de inicio: The operation failed."},
        // A reason in the program's own words is translated with the sentence; a path is not.
        {UserMessage("Could not update login item: %@",
                     std::vector<UserMessage>{
                         UserMessage("could not create folder %@: %@",
                                     {UserMessage::literalText("/home/ana/.config/autostart"),
                                      UserMessage("Read-only file system")})}),
         LanguageChoice::spanish,
         "No se pudo actualizar el ítem de inicio: no se pudo crear la carpeta "
         "/home/ana/.config/autostart: Sistema de archivos de solo lectura"},
    };
    PreferencesWorld world;
    for (const Case& c : cases) {
        world.sim.language.choice = c.language;
        world.sim.state->loginItemMessage = c.message;
        EXPECT_EQ(world.model.loginItemMessage(), QString::fromUtf8(c.shown));
    }
    world.model.openLoginItems();
    EXPECT_EQ(world.sim.platform.workspace.openedLocations,
              std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"});
}

TEST(PreferencesSettingsViewModelTest, SwitchesWriteTheCentralState) {
    PreferencesWorld world;
    world.model.setLaunchAtLogin(true);
    EXPECT_TRUE(world.sim.state->launchAtLogin.get());
    EXPECT_EQ(world.sim.platform.loginItems.registerCalls, 1);
    EXPECT_TRUE(world.model.launchAtLogin());
    world.model.setSharedProfile(false);
    EXPECT_FALSE(world.sim.state->applyToAllNonAppleMice.get());
    EXPECT_FALSE(world.model.sharedProfile());
}

// Confirming resets once, however often it is reported; cancelling (or dismissing, which the
// page reports the same way) changes nothing; a later visit of the page asks nothing.
TEST(PreferencesSettingsViewModelTest, ResetHappensOnlyWhenConfirmed) {
    struct Case {
        const char* outcome;
        int resets;
    };
    for (const Case& c : {Case{"confirm", 1}, Case{"cancel", 0}, Case{"confirm twice", 1},
                          Case{"leave the page", 0}}) {
        SCOPED_TRACE(c.outcome);
        PreferencesWorld world;
        world.sim.state->applyToAllNonAppleMice = false;
        world.sim.state->updateProfile(DeviceProfile{}, "mouse-1");
        int resets = 0;
        Subscription counting =
            world.sim.state->deviceProfiles.subscribe([&](const DeviceProfileMap& profiles) {
                if (profiles.empty()) ++resets;
            });
        EXPECT_FALSE(world.model.showResetConfirmation());
        world.model.requestReset();
        EXPECT_TRUE(world.model.showResetConfirmation());
        EXPECT_EQ(resets, 0);

        const std::string outcome = c.outcome;
        if (outcome == "confirm") world.model.confirmReset();
        if (outcome == "cancel") world.model.cancelReset();
        if (outcome == "confirm twice") {
            world.model.confirmReset();
            world.model.confirmReset();
        }
        if (outcome == "leave the page") {
            world.model.appeared();
            world.model.confirmReset();
        }
        EXPECT_FALSE(world.model.showResetConfirmation());
        EXPECT_EQ(resets, c.resets);
        EXPECT_EQ(world.sim.state->applyToAllNonAppleMice.get(), c.resets == 1);
    }
}

}  // namespace
}  // namespace corvel
