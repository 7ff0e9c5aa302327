// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/GnomeShellIntegration.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using State = TrackerStatus::State;

// Checks two static functions with plain values, so no Shell has to run: uuidFor picks an
// extension id from a version string, and statusFor turns that id and a property map into a
// TrackerStatus. The form changes between major versions 44 and 45.
TEST(GnomeShellIntegrationTest, picksTheFormOfTheExtensionTheShellLoads) {
    EXPECT_EQ(GnomeShellIntegration::uuidFor("43.9"), "corvel-legacy@corvel.org");
    EXPECT_EQ(GnomeShellIntegration::uuidFor("44.2"), "corvel-legacy@corvel.org");
    EXPECT_EQ(GnomeShellIntegration::uuidFor("45.0"), "corvel@corvel.org");
    EXPECT_EQ(GnomeShellIntegration::uuidFor("48.rc"), "corvel@corvel.org");
    EXPECT_EQ(GnomeShellIntegration::uuidFor(""), "corvel@corvel.org") << "unknown: the newest";
}

TEST(GnomeShellIntegrationTest, saysWhatTheExtensionsStateMeansAndHowToEnableIt) {
    const QString uuid = "corvel-legacy@corvel.org";
    // An empty map means the extension is not there at all, which differs from present but
    // disabled.
    EXPECT_EQ(GnomeShellIntegration::statusFor(uuid, {}).state, State::extensionMissing);
    EXPECT_EQ(GnomeShellIntegration::statusFor(uuid, {{"state", 1.0}}).state, State::tracking);
    // Two state numbers count as disabled. The command repeats the id passed in, here the legacy
    // one.
    for (double disabled : {2.0, 6.0}) {
        const TrackerStatus status = GnomeShellIntegration::statusFor(uuid, {{"state", disabled}});
        EXPECT_EQ(status.state, State::extensionDisabled);
        EXPECT_EQ(status.enableCommand, "gnome-extensions enable corvel-legacy@corvel.org");
    }
    // The error text ends up in the reason, after a fixed sentence.
    const TrackerStatus broken =
        GnomeShellIntegration::statusFor(uuid, {{"state", 3.0}, {"error", "SyntaxError"}});
    EXPECT_EQ(broken.state, State::extensionFailed);
    EXPECT_EQ(broken.reason.english(), "GNOME Shell could not run Corvel's extension: SyntaxError");
    EXPECT_EQ(GnomeShellIntegration::statusFor(uuid, {{"state", 4.0}}).state,
              State::extensionFailed);
}

}  // namespace
}  // namespace corvel
