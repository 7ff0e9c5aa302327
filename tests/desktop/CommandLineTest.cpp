// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/CommandLine.h"

#include <utility>

#include "desktop/ControlCommand.h"

#include <gtest/gtest.h>

namespace corvel::desktop {
namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    std::optional<std::string> record = {};
    std::string error = {};
    bool json = false;
    std::optional<std::string> exportTo = {};
    std::optional<std::string> importFrom = {};
};

// The first --help, --version or mistake decides; Qt's options and their values pass.
TEST(CommandLineTest, ReadsTheGnuWay) {
    const Case cases[] = {
        {{}, Action::run},
        {{"--help"}, Action::help},
        {{"-h", "--bogus"}, Action::help},
        {{"--version", "--help"}, Action::version},
        {{"--record", "a.jsonl"}, Action::run, "a.jsonl"},
        {{"--record=--x"}, Action::run, "--x"},
        {{"-platform", "offscreen", "--style", "Fusion", "-reverse"}, Action::run},
        {{"-qmljsdebugger=port:3768"}, Action::run},
        {{"--bogus", "--help"}, Action::error, {}, "unrecognized option '--bogus'"},
        {{"-record", "a"}, Action::error, {}, "unrecognized option '-record'"},
        {{"--platform=xcb"}, Action::error, {}, "unrecognized option '--platform=xcb'"},
        {{"--record"}, Action::error, {}, "option '--record' requires an argument"},
        {{"--record="}, Action::error, {}, "option '--record' requires an argument"},
        // The pictures are corvel-screenshots' job.
        {{"--screenshots=pics"}, Action::error, {}, "unrecognized option '--screenshots=pics'"},
        {{"pictures"}, Action::error, {}, "unexpected argument 'pictures'"},
        {{"--", "--help"}, Action::error, {}, "unexpected argument '--help'"},
        {{"-"}, Action::error, {}, "unexpected argument '-'"},
        {{"--"}, Action::run},
        {{"--check"}, Action::check},
        {{"--json", "--check"}, Action::check, {}, {}, true},
        {{"--json"}, Action::error, {}, "option '--json' goes with '--check'"},
        {{"--check", "--record", "a"},
         Action::error,
         {},
         "option '--check' runs alone, without '--record'"},
        {{"--check", "--help"}, Action::help},
        {{"--export", "mine.json"}, Action::run, {}, {}, false, "mine.json"},
        {{"--import=../a b.json"}, Action::run, {}, {}, false, {}, "../a b.json"},
        {{"--import"}, Action::error, {}, "option '--import' requires an argument"},
        {{"--export", "a", "--import", "b"},
         Action::error,
         {},
         "--export and --import cannot be used together"},
        {{"--import", "a", "--record", "r"},
         Action::error,
         {},
         "--record cannot be used with --export or --import"},
        {{"--check", "--import", "a"},
         Action::error,
         {},
         "option '--check' runs alone, without '--export' or '--import'"},
        // The running copy's switch and status.
        {{"--toggle"}, Action::control},
        {{"--status", "--status"}, Action::control},
        {{"--enable", "--disable"},
         Action::error,
         {},
         "options '--enable' and '--disable' cannot be used together"},
        {{"--status", "--record", "a"},
         Action::error,
         {},
         "option '--record' cannot be used with '--status'"},
        {{"--toggle", "--check"},
         Action::error,
         {},
         "option '--check' cannot be used with '--toggle'"},
        {{"--help", "--toggle"}, Action::help},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto a : c.arguments)
            shown.append(a).append(" ");
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
        if (c.action == Action::check) {
            EXPECT_EQ(line.json, c.json) << shown;
        }
        if (c.action == Action::run) {
            EXPECT_EQ(line.record, c.record) << shown;
            EXPECT_EQ(line.exportTo, c.exportTo) << shown;
            EXPECT_EQ(line.importFrom, c.importFrom) << shown;
        }
    }
}

TEST(CommandLineTest, EachControlOptionAsksItsOwnRequest) {
    using Control = CommandLine::Control;
    for (const auto& [option, control] :
         {std::pair{"--toggle", Control::toggle}, std::pair{"--enable", Control::enable},
          std::pair{"--disable", Control::disable}, std::pair{"--status", Control::status}}) {
        const CommandLine line = CommandLine::parse({option, "-platform", "offscreen"});
        EXPECT_EQ(line.action, Action::control) << option;
        EXPECT_EQ(line.control, control) << option;
    }
}

TEST(CommandLineTest, TheStatusSaysWhatIsInForceAndWhy) {
    SessionBusClient::State state;
    state.enabled = true;
    state.applicationInForce = QStringLiteral("org.gnome.Terminal");
    state.profileInForce = QStringLiteral("application:org.gnome.Terminal");
    EXPECT_EQ(ControlCommand::statusText(state),
              "Enabled: yes\nApplication in force: org.gnome.Terminal\n"
              "Profile in force: application:org.gnome.Terminal\nPaused: no\n");
    state = {};
    state.profileInForce = QStringLiteral("shared");
    state.pauseReason = QStringLiteral("full-screen");
    EXPECT_EQ(ControlCommand::statusText(state),
              "Enabled: no\nApplication in force: none\nProfile in force: shared\n"
              "Paused: yes, the application fills its screen\n");
    state.pauseReason = QStringLiteral("off");
    EXPECT_NE(ControlCommand::statusText(state).find("Paused: yes, the application's rule is Off"),
              std::string::npos);
}

TEST(CommandLineTest, VersionNamesTheBuildOnlyWhenKnown) {
    EXPECT_EQ(CommandLine::versionText("0.1.0", "1a2b3c4d5e6f+"),
              "corvel 0.1.0 (build 1a2b3c4d5e6f+)\n");
    EXPECT_EQ(CommandLine::versionText("0.1.0", ""), "corvel 0.1.0\n");
}

}  // namespace
}  // namespace corvel::desktop
