// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/permissions/PermissionsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimSettingsLocations.h"
#include "backends/sim/SimSetupCheck.h"
#include "backends/sim/SimWorkspace.h"

namespace corvel {
namespace {

struct PermissionsManagerTest : ::testing::Test {
    SimAccessibility accessibility;
    SimWorkspace workspace;
    SimSettingsLocations settings{workspace};
    PermissionsManager permissions{accessibility, settings};
    std::vector<std::string> notifications;
    Subscription accessibilitySub = permissions.hasAccessibilityPermission.subscribe(
        [this](const bool& v) { notifications.push_back(v ? "ax:true" : "ax:false"); });
    Subscription inputSub = permissions.hasInputMonitoringPermission.subscribe(
        [this](const bool& v) { notifications.push_back(v ? "im:true" : "im:false"); });
};

TEST_F(PermissionsManagerTest, FlagsAreFalseUntilTheFirstRefresh) {
    EXPECT_FALSE(permissions.hasAccessibilityPermission.get());
    EXPECT_FALSE(permissions.hasInputMonitoringPermission.get());
    EXPECT_EQ(accessibility.trustQueries + accessibility.listenQueries, 0);
}

TEST_F(PermissionsManagerTest, RefreshAssignsOnlyChangedAnswersAndNeverPrompts) {
    accessibility.trusted = false;
    accessibility.listenEventAccess = false;
    permissions.checkPermissions();
    EXPECT_TRUE(notifications.empty()) << "same answers as stored";

    accessibility.trusted = true;
    accessibility.listenEventAccess = true;
    permissions.checkPermissions();
    EXPECT_EQ(notifications, (std::vector<std::string>{"ax:true", "im:true"}));

    notifications.clear();
    accessibility.listenEventAccess = false;  // Input Monitoring revoked alone
    permissions.checkPermissions();
    permissions.checkPermissions();
    EXPECT_EQ(notifications, (std::vector<std::string>{"im:false"}));
    EXPECT_TRUE(permissions.hasAccessibilityPermission.get());

    accessibility.trusted = false;
    permissions.checkAccessibilityPermission();
    EXPECT_FALSE(permissions.hasAccessibilityPermission.get());
    EXPECT_EQ(accessibility.promptRequests, 0);
}

TEST_F(PermissionsManagerTest, SettingsOpenTheTwoPrivacyLists) {
    permissions.openAccessibilitySettings();
    permissions.openInputMonitoringSettings();
    EXPECT_EQ(workspace.openedLocations,
              (std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"}));
}

SetupReport reportWith(SetupStatus uinput) {
    return {{{SetupCheckKind::uinput, uinput, UserMessage("uinput"), {}, std::nullopt}}};
}

// The setup check runs on request and whenever an answer it explains changes; a request while
// it runs runs it once more afterwards; its report is assigned only when it differs.
TEST(PermissionsManagerSetupTest, ChecksOnRequestAndAfterEveryChangedAnswerOneAtATime) {
    SimAccessibility accessibility;
    SimWorkspace workspace;
    SimSettingsLocations settings{workspace};
    SimSetupCheck check;
    check.answerLater = true;
    check.report = reportWith(SetupStatus::failed);
    PermissionsManager permissions{accessibility, settings, &check};
    int assigned = 0;
    const Subscription reports =
        permissions.setupReport.subscribe([&](const SetupReport&) { ++assigned; });

    permissions.checkSetup();
    EXPECT_TRUE(permissions.checkingSetup.get());
    permissions.checkSetup();  // while it runs
    EXPECT_EQ(check.runs, 1);
    check.answer();
    EXPECT_EQ(permissions.setupReport.get(), reportWith(SetupStatus::failed));
    EXPECT_EQ(check.runs, 2) << "once more, after the one under way";
    EXPECT_TRUE(permissions.checkingSetup.get());
    check.answer();  // the same report
    EXPECT_EQ(assigned, 1);
    EXPECT_FALSE(permissions.checkingSetup.get());

    accessibility.trusted = false;
    accessibility.listenEventAccess = false;
    permissions.checkPermissions();  // the same answers as stored: nothing to explain anew
    EXPECT_EQ(check.runs, 2);
    accessibility.trusted = true;
    permissions.checkPermissions();
    EXPECT_EQ(check.runs, 3);
    check.report = reportWith(SetupStatus::passed);
    check.answer();
    EXPECT_EQ(assigned, 2);
}

TEST(PermissionsManagerSetupTest, AReportThatComesAfterTheManagerIsGoneIsDropped) {
    SimAccessibility accessibility;
    SimWorkspace workspace;
    SimSettingsLocations settings{workspace};
    SimSetupCheck check;
    check.answerLater = true;
    {
        PermissionsManager permissions{accessibility, settings, &check};
        permissions.checkSetup();
    }
    check.answer();  // nothing to crash into
    EXPECT_EQ(check.runs, 1);
}

}  // namespace
}  // namespace corvel
