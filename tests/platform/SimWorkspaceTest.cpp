// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimWorkspace.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(SimWorkspaceTest, RecordsLaunchAttemptsAndScriptedFailures) {
    SimWorkspace workspace;
    const std::vector<std::string> args{"-e", "say \"hi\""};
    EXPECT_TRUE(workspace.launchProcess("/usr/bin/osascript", args).ok());
    workspace.launchError = "The file couldn't be opened.";
    const Status failed = workspace.launchProcess("/usr/bin/osascript", args);
    EXPECT_EQ(failed.error, "The file couldn't be opened.");
    workspace.launchError.reset();
    EXPECT_FALSE(workspace.launchProcess("osascript", {}).ok()) << "no search path, no shell";
    EXPECT_EQ(workspace.launches,
              (std::vector<SimWorkspace::Launch>{{"/usr/bin/osascript", args, true},
                                                 {"/usr/bin/osascript", args, false},
                                                 {"osascript", {}, false}}));
}

TEST(SimWorkspaceTest, MissingApplicationIsNotOpenedAndActivationReachesObservers) {
    SimWorkspace workspace;
    workspace.missingApplications.insert("com.example.absent");
    EXPECT_FALSE(workspace.openApplication("com.example.absent"));
    EXPECT_TRUE(workspace.openApplication("com.example.present"));
    EXPECT_EQ(workspace.openedApplications, (std::vector<std::string>{"com.example.present"}));

    int activations = 0;
    auto sub = workspace.applicationActivated().subscribe([&] { ++activations; });
    workspace.activateOtherApplication();
    EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace corvel
