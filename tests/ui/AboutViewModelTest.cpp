// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "ui/settings/AboutViewModel.h"

namespace corvel {
namespace {

using test::UiWorld;

TEST(AboutViewModelTest, VersionLineFallsBackForMissingOrNonTextEntries) {
    struct Case {
        std::map<std::string, std::string> entries;
        std::set<std::string, std::less<>> nonText;
        const char* line;
    };
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "2.4.1"}, {"CFBundleVersion", "87"}},
         {},
         "Version 2.4.1 · Build 87"},
        {{{"CFBundleVersion", "87"}}, {}, "Version 1.0 · Build 87"},
        {{{"CFBundleShortVersionString", "2.4.1"}}, {}, "Version 2.4.1 · Build 1"},
        {{{"CFBundleShortVersionString", "2.4.1"}, {"CFBundleVersion", "87"}},
         {"CFBundleShortVersionString"},
         "Version 1.0 · Build 87"},
        {{}, {}, "Version 1.0 · Build 1"},
    };
    for (const Case& c : cases) {
        UiWorld world;
        world.sim.platform.bundle.entries = c.entries;
        world.sim.platform.bundle.nonText = c.nonText;
        AboutViewModel model(world.sim.context());
        EXPECT_EQ(model.versionLine().toStdString(), c.line);
    }
}

TEST(AboutViewModelTest, VersionLineFollowsTheLanguageAndTheBundleIsReadOnEachVisit) {
    UiWorld world;
    AboutViewModel model(world.sim.context());
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(model.versionLine().toStdString(), "Versión 1.0 · Compilación 1");
    world.sim.platform.bundle.entries["CFBundleVersion"] = "2";
    EXPECT_EQ(model.versionLine().toStdString(), "Versión 1.0 · Compilación 1");
    model.appeared();
    EXPECT_EQ(model.versionLine().toStdString(), "Versión 1.0 · Compilación 2");
}

TEST(AboutViewModelTest, LinksOpenTheBuildsAddresses) {
    UiWorld world;
    AboutViewModel model(world.sim.context());
    model.openWebsite();
    model.openSourceCode();
    model.openIssueTracker();
    EXPECT_EQ(world.sim.platform.workspace.openedLocations,
              (std::vector<std::string>{"https://corvel.example/", "https://corvel.example/source",
                                        "https://corvel.example/source/issues"}));
}

// A build without an address has no link to show, and nothing to open.
TEST(AboutViewModelTest, LinkWithoutAnAddressIsHiddenAndOpensNothing) {
    UiWorld world;
    world.sim.platform.bundle.links[BundleInfo::Link::sourceCode] = "";
    QQuickWindow& window = world.open(SettingsTab::about);
    world.sim.platform.runLoop.advanceBy(0.2);
    QCoreApplication::processEvents();
    (void)window;
    ASSERT_NE(world.find("websiteLink"), nullptr);
    EXPECT_TRUE(world.find("websiteLink")->isVisible());
    EXPECT_FALSE(world.find("sourceLink")->isVisible());
    EXPECT_TRUE(world.find("issuesLink")->isVisible());
    auto& model = world.pages().about;
    model.openSourceCode();
    EXPECT_TRUE(world.sim.platform.workspace.openedLocations.empty());
}

}  // namespace
}  // namespace corvel
