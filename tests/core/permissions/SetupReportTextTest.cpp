// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/permissions/SetupReportText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends/posix/PosixFileSystem.h"
#include "backends/sim/SimPlatform.h"

namespace corvel {
namespace {

// Checks how a setup report is turned into words: plain text with one line per check, JSON for
// scripts, a sentence on what moved between two reports, and the first problem alone. The helpers
// here build one sample report that the tests share and alter. The fixture wires an L10n to a
// simulated platform, and a test picks the language by setting the platform's language list before
// it asks for text. The JSON is made without the L10n, so it does not follow that choice.
SetupCheckResult check(SetupCheckKind kind, SetupStatus status, std::string summary,
                       std::optional<SetupFix> fix = std::nullopt) {
    return {kind,
            status,
            UserMessage(std::move(summary)),
            {UserMessage("Why it is so.")},
            std::move(fix)};
}

// The report of a machine without systemd and uinput, as `corvel --check` prints it.
SetupReport containerReport() {
    // The tests address these checks by position: 0 is the broker, 2 is uinput, 3 is mice. Two
    // have failed, one is unchecked and one is a warning, which tells apart what counts as a
    // problem.
    return {{check(SetupCheckKind::broker, SetupStatus::failed,
                   "systemd is not running here, so the access broker cannot start.",
                   SetupFix{UserMessage("Use the direct route instead:"),
                            "sudo corvel-install-udev-rule"}),
             check(SetupCheckKind::access, SetupStatus::unchecked,
                   "Checked once the access broker answers."),
             check(SetupCheckKind::uinput, SetupStatus::failed, "The uinput module is not loaded.",
                   SetupFix{UserMessage("Load it now:"), "sudo modprobe uinput"}),
             check(SetupCheckKind::mice, SetupStatus::warning, "No mouse found.")}};
}

// The order of the members matters, since l10n is built from language and language from platform.
// The translation tables are the shipped ones, loaded through the real file system rather than the
// simulated one.
struct SetupReportTextTest : ::testing::Test {
    SimPlatform platform;
    AppLanguage language{platform.userDefaults};
    L10n l10n{language, platform.languages,
              TranslationTables::loadShipped(PosixFileSystem{}, Wording::linuxDesktop)};
};

TEST_F(SetupReportTextTest, PlainTextHasOneLinePerCheckWithItsFixIndentedBelow) {
    platform.languages.languages = {"en-US"};
    // The closing count is 2 because only failed checks stand in the way; the unchecked access and
    // the mouse warning are listed but not counted. The details, "Why it is so.", do not appear in
    // plain text.
    EXPECT_EQ(SetupReportText::plain(containerReport(), l10n),
              "Access broker: Failed. systemd is not running here, so the access broker cannot "
              "start.\n"
              "    Use the direct route instead: sudo corvel-install-udev-rule\n"
              "Access for this session: Not checked. Checked once the access broker answers.\n"
              "Virtual devices: Failed. The uinput module is not loaded.\n"
              "    Load it now: sudo modprobe uinput\n"
              "Mice: Warning. No mouse found.\n"
              "2 problems stand in the way.\n");
    // The same l10n object picks up the new language at the next call, with no need to rebuild it.
    platform.languages.languages = {"es-ES"};
    const std::string spanish = SetupReportText::plain(containerReport(), l10n);
    EXPECT_NE(spanish.find("Dispositivos virtuales: Falla. El módulo uinput no está cargado."),
              std::string::npos)
        << spanish;
    // The sentence is translated but the command is not, as it has to be typed as it stands.
    EXPECT_NE(spanish.find("    Cárgalo ahora: sudo modprobe uinput\n"), std::string::npos);
    EXPECT_EQ(SetupReportText::plain({}, l10n), "Nada impide que Corvel funcione.\n");
}

TEST_F(SetupReportTextTest, JsonIsInEnglishWithTheNamesScriptsRead) {
    // Spanish is set to show that it makes no difference to the JSON.
    platform.languages.languages = {"es-ES"};
    const auto json = SetupReportText::json(containerReport());
    EXPECT_FALSE(json["passed"].get<bool>());
    ASSERT_EQ(json["checks"].size(), 4U);
    EXPECT_EQ(json["checks"][0]["check"], "broker");
    EXPECT_EQ(json["checks"][0]["status"], "failed");
    EXPECT_EQ(json["checks"][0]["fix"]["command"], "sudo corvel-install-udev-rule");
    EXPECT_EQ(json["checks"][1]["status"], "unchecked");
    // The json is const, so operator[] cannot add a missing member here: the "fix" key has to be
    // present and hold null.
    EXPECT_TRUE(json["checks"][1]["fix"].is_null());
    EXPECT_EQ(json["checks"][3]["details"][0], "Why it is so.");
    EXPECT_TRUE(SetupReportText::json({})["passed"].get<bool>());
}

TEST_F(SetupReportTextTest, ChangesSayWhatMovedOrThatNothingDidAndWhatStillFails) {
    platform.languages.languages = {"en-US"};
    const SetupReport before = containerReport();
    // Comparing a report with itself gives the wording for no change, and lists the failed checks
    // alone.
    EXPECT_EQ(SetupReportText::changes(before, before, l10n),
              "Nothing has changed. Still in the way: Access broker, Virtual devices.");
    SetupReport after = before;
    after.checks[2].status = SetupStatus::passed;
    EXPECT_EQ(SetupReportText::changes(before, after, l10n),
              "Virtual devices now passes. Still in the way: Access broker.");
    after.checks[0].status = SetupStatus::passed;
    // The comparison is still with the first report, not with the step before, so both checks are
    // named as newly passing. An unchecked check and a warning remain, and neither keeps the text
    // from saying that nothing is in the way.
    EXPECT_EQ(SetupReportText::changes(before, after, l10n),
              "Access broker now passes, Virtual devices now passes. Nothing stands in the way "
              "now.");
    // With no checks on either side there is nothing to say, not even that nothing changed.
    EXPECT_EQ(SetupReportText::changes({}, {}, l10n), "");
    EXPECT_EQ(SetupReportText::firstProblem(before, l10n),
              "Access broker: systemd is not running here, so the access broker cannot start.");
    EXPECT_EQ(SetupReportText::firstProblem(after, l10n), "");
}

}  // namespace
}  // namespace corvel
