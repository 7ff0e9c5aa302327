// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "ui/settings/GeneralSettingsViewModel.h"

namespace corvel {
namespace {

using test::UiWorld;
using Attention = GeneralSettingsViewModel::Attention;

struct OverviewWorld : UiWorld {
    // The pages the Overview showed.
    std::vector<SettingsTab> navigations;
    GeneralSettingsViewModel model{sim.context(),
                                   [this](SettingsTab tab) { navigations.push_back(tab); }};

    void grantAccessibility(bool granted) {
        sim.platform.accessibility.trusted = granted;
        sim.permissions.checkAccessibilityPermission();
    }
};

TEST(GeneralSettingsViewModelTest, AtMostOneAttentionCardThePermissionFirst) {
    const std::string fixed =
        "The mouse service could not start. Check permissions and reopen Corvel if needed.";
    struct Case {
        bool granted, enabled, running;
        std::optional<UserMessage> message;
        LanguageChoice language;
        Attention expected;
        std::string problem;
    };
    const Case cases[] = {
        {false, true, true, std::nullopt, LanguageChoice::english, Attention::permission, fixed},
        {false, false, false, std::nullopt, LanguageChoice::english, Attention::permission, fixed},
        {true, true, false, std::nullopt, LanguageChoice::english, Attention::service, fixed},
        {true, true, false,
         UserMessage("Allow Accessibility access to start enhancing your mouse."),
         LanguageChoice::english, Attention::service,
         "Allow Accessibility access to start enhancing your mouse."},
        // The tap's message is kept in English and shown in the language of the moment.
        {true, true, false,
         UserMessage("Allow Accessibility access to start enhancing your mouse."),
         LanguageChoice::spanish, Attention::service,
         "Concede el permiso de Accesibilidad para empezar a mejorar tu ratón."},
        {true, false, false, std::nullopt, LanguageChoice::english, Attention::none, fixed},
        {true, true, true, std::nullopt, LanguageChoice::english, Attention::none, fixed},
    };
    OverviewWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "granted " << c.granted << ", enabled " << c.enabled
                                        << ", running " << c.running);
        world.sim.language.choice = c.language;
        world.grantAccessibility(c.granted);
        world.sim.state->isEnabled = c.enabled;
        world.sim.state->isEventTapRunning = c.running;
        world.sim.state->runtimeMessage = c.message;
        EXPECT_EQ(world.model.attention(), c.expected);
        if (c.expected == Attention::service) {
            EXPECT_EQ(world.model.serviceProblem().toStdString(), c.problem);
        }
    }
}

// Where the platform checks the setup, the cards name its first failure rather than the bare
// permission.
TEST(GeneralSettingsViewModelTest, TheAttentionCardsNameTheFirstFailingCheck) {
    OverviewWorld world;
    world.grantAccessibility(false);
    EXPECT_EQ(world.model.permissionProblem(), "Accessibility access needed");
    world.sim.platform.setupCheck.report = {{{SetupCheckKind::uinput,
                                              SetupStatus::failed,
                                              UserMessage("The uinput module is not loaded."),
                                              {},
                                              std::nullopt}}};
    world.sim.permissions.checkSetup();
    EXPECT_EQ(world.model.permissionProblem(), "Virtual devices: The uinput module is not loaded.");
    world.grantAccessibility(true);
    EXPECT_EQ(world.model.attention(), Attention::service);
    EXPECT_EQ(world.model.serviceProblem(), "Virtual devices: The uinput module is not loaded.");
}

TEST(GeneralSettingsViewModelTest, PausedHeroResumesThenOpensScrolling) {
    OverviewWorld world;
    world.grantAccessibility(true);
    world.sim.state->isEnabled = false;
    EXPECT_EQ(world.model.runtimeStatus(), "Paused");
    EXPECT_EQ(world.model.heroSentence(), "Your settings are saved. Resume whenever you're ready.");
    EXPECT_EQ(world.model.heroButtonText(), "Resume Corvel");
    EXPECT_EQ(world.model.attention(), Attention::none);

    world.model.heroAction();
    EXPECT_TRUE(world.sim.state->isEnabled.get());
    EXPECT_TRUE(world.navigations.empty());
    EXPECT_EQ(world.model.heroSentence(), "Make your everyday mouse feel right at home.");
    EXPECT_EQ(world.model.heroButtonText(), "Fine-tune scrolling");

    world.model.heroAction();
    EXPECT_EQ(world.navigations, std::vector<SettingsTab>{SettingsTab::scrolling});
    world.model.openPage("permissions");
    world.model.openPage("Permissions");  // not a page
    EXPECT_EQ(world.navigations,
              (std::vector<SettingsTab>{SettingsTab::scrolling, SettingsTab::permissions}));
}

TEST(GeneralSettingsViewModelTest, TilesCountOtherMiceAndShowTheProfileInForce) {
    OverviewWorld world;
    EXPECT_EQ(world.model.connectedMice(), "0");
    world.sim.state->devices = {{"1452-1-1", "Magic Mouse", 1452, 1, "Bluetooth", true},
                                {"1133-2-2", "Mouse", 1133, 2, "USB", true}};
    EXPECT_EQ(world.model.connectedMice(), "1");
    EXPECT_EQ(world.model.scrollFeel(), "Balanced");
    EXPECT_EQ(world.model.gestures(), "On");

    DeviceProfile profile;
    profile.scrollPreset = ScrollPreset::extreme;
    profile.gesturesEnabled = false;
    world.sim.state->updateProfile(profile, "");
    EXPECT_EQ(world.model.scrollFeel(), "Fluid");
    EXPECT_EQ(world.model.gestures(), "Off");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.model.gestures(), "Desactivados");
    EXPECT_EQ(world.model.scrollFeel(), "Fluido");
}

}  // namespace
}  // namespace corvel
