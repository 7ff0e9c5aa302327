#include "core/permissions/PermissionsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimSettingsLocations.h"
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

}  // namespace
}  // namespace corvel
