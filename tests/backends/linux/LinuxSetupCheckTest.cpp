// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxSetupCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace corvel {
namespace {

using Grant = AccessBrokerClient::Grant;
using Status = SetupStatus;

// A working Linux desktop: the package installed, the broker granting, two mice.
LinuxSetupFacts working() {
    // The baseline must pass all five checks, as the first case demands, because the other cases
    // are written as differences from it.
    LinuxSetupFacts facts;
    facts.systemdRunning = true;
    facts.brokerInstalled = true;
    facts.socketPresent = true;
    facts.brokerAnswered = true;
    facts.grant = Grant::granted;
    facts.session = LinuxSetupFacts::Session{true, false, "wayland"};
    facts.polkitAllows = true;
    facts.uinputNode = true;
    facts.uinputModule = true;
    facts.mice = {"Ergo Trackball", "Travel Mouse"};
    // The mice cannot be opened directly here, so the baseline passes on the broker's grant. The
    // udev rule case turns this on instead.
    facts.miceReadable = false;
    facts.sessionType = "wayland";
    facts.desktopName = "GNOME";
    facts.actionsRoute = DesktopBindings::Desktop::gnome;
    facts.trayHost = true;
    return facts;
}

// One row of the table: a change to the facts of working(), and what judge() must then report.
struct Case {
    const char* name;
    std::function<void(LinuxSetupFacts&)> change;
    // The state of each check, in order: broker, access, uinput, mice, desktop.
    std::array<Status, 5> statuses;
    // The first failed check's summary key and fix command; empty when nothing fails.
    std::string summary = {};
    // Left empty also for a failure whose fix is text alone, such as a remote session. The command
    // is then not compared.
    std::string command = {};
};

TEST(LinuxSetupCheckTest, EachFindingHasItsStateReasonAndFix) {
    // One letter per status keeps each row's five expected states readable at a glance.
    constexpr auto P = Status::passed;
    constexpr auto W = Status::warning;
    constexpr auto F = Status::failed;
    constexpr auto U = Status::unchecked;
    const Case cases[] = {
        {"working", [](auto&) {}, {P, P, P, P, P}},
        // This machine: no systemd, no uinput, no mouse, no graphical session.
        {"container",
         [](LinuxSetupFacts& f) {
             // brokerInstalled stays true, so the expected reason is the missing systemd and not a
             // missing package.
             f.systemdRunning = false;
             f.socketPresent = f.brokerAnswered = false;
             f.grant = Grant::unavailable;
             f.session.reset();
             f.polkitAllows.reset();
             f.uinputNode = f.uinputModule = false;
             f.mice.clear();
             f.sessionType.clear();
             f.trayHost.reset();
         },
         {F, U, F, W, W},
         "systemd is not running here, so the access broker cannot start.",
         "sudo corvel-install-udev-rule"},
        {"broker installed, socket stopped",
         [](LinuxSetupFacts& f) {
             // With the broker down and no direct access, nobody has judged the session. Access is
             // therefore expected as unchecked, not failed, and the broker stays the first
             // failure.
             f.socketPresent = f.brokerAnswered = false;
             f.grant = Grant::unavailable;
         },
         {F, U, P, P, P},
         "The access broker is installed but not listening.",
         "sudo systemctl enable --now corvel-access.socket"},
        {"socket there, broker hangs",
         [](LinuxSetupFacts& f) {
             // The socket stays present, which is what separates this case from the stopped one:
             // the expected command reads the service's journal and does not enable the socket.
             f.brokerAnswered = false;
             f.grant = Grant::unavailable;
             f.grantReason = "The access broker did not answer in time";
         },
         {F, U, P, P, P},
         "The access broker does not answer.",
         "sudo journalctl -b -u corvel-access.service"},
        {"no broker, but the udev rule opens everything",
         [](LinuxSetupFacts& f) {
             f.brokerInstalled = f.socketPresent = f.brokerAnswered = false;
             // Direct access to uinput and the mice makes up for the absent broker, so even the
             // broker check passes. The next case removes the broker without this and must fail.
             f.uinputWritable = f.miceReadable = true;
         },
         {P, P, P, P, P}},
        {"no broker and no installer: the direct route",
         [](LinuxSetupFacts& f) { f.brokerInstalled = f.socketPresent = f.brokerAnswered = false; },
         {F, U, P, P, P},
         "The access broker is not installed.",
         "sudo corvel-install-udev-rule"},
        {"refused over ssh",
         [](LinuxSetupFacts& f) {
             f.grant = Grant::refused;
             f.grantReason = "The session is a remote one";
             // The remote session decides the expected summary, even though the broker sent a
             // reason of its own.
             f.session->remote = true;
         },
         {P, F, P, P, P},
         "This is a remote session, as over ssh: Corvel is given the mice only in the session "
         "at the computer's screen."},
        {"refused by polkit",
         [](LinuxSetupFacts& f) {
             f.grant = Grant::refused;
             f.polkitAllows = false;
         },
         {P, F, P, P, P},
         "polkit does not allow Corvel's access for this session."},
        {"granted to a session in the background",
         [](LinuxSetupFacts& f) { f.grant = Grant::inactive; },
         {P, F, P, P, P},
         "This session is in the background: another session has the screen."},
        {"a text console without the broker",
         [](LinuxSetupFacts& f) {
             // The grant stays as working() set it, yet access must fail because of the console
             // session. Both checks fail, and the summary is the broker's since it comes first.
             f.socketPresent = f.brokerAnswered = false;
             f.session = LinuxSetupFacts::Session{false, false, "tty"};
         },
         {F, F, P, P, P},
         "The access broker is installed but not listening."},
        {"uinput loaded, node missing",
         [](LinuxSetupFacts& f) { f.uinputNode = false; },
         {P, P, F, P, P},
         "The uinput module is loaded, but /dev/uinput is missing.",
         "sudo udevadm trigger --action=add --subsystem-match=misc --sysname-match=uinput"},
        {"a mouse held elsewhere",
         [](LinuxSetupFacts& f) { f.busyMice = {"Travel Mouse"}; },
         {P, P, P, F, P},
         "Held by another program: %@."},
        {"no mouse is no fault", [](LinuxSetupFacts& f) { f.mice.clear(); }, {P, P, P, W, P}},
        {"no tray", [](LinuxSetupFacts& f) { f.trayHost = false; }, {P, P, P, P, W}},
        {"root", [](LinuxSetupFacts& f) { f.root = true; }, {P, P, P, P, W}},
    };
    for (const Case& c : cases) {
        // Fresh facts for each case, so that no change leaks into the next one.
        LinuxSetupFacts facts = working();
        c.change(facts);
        const SetupReport report = LinuxSetupCheck::judge(facts);
        // The loop below indexes five checks, so a wrong count has to end the test here.
        ASSERT_EQ(report.checks.size(), 5U) << c.name;
        for (std::size_t i = 0; i < 5; ++i) {
            // The position matters as well as the state, because firstFailed() and the rows above
            // depend on the order of the kinds.
            EXPECT_EQ(report.checks[i].kind, allSetupCheckKinds[i]) << c.name;
            EXPECT_EQ(report.checks[i].status, c.statuses[i])
                << c.name << ": " << rawValue(allSetupCheckKinds[i]) << " is "
                << rawValue(report.checks[i].status) << ", " << report.checks[i].summary.english();
        }
        // Warnings do not count as failures: the case without a tray has a W and no summary, so a
        // null pointer is expected here.
        const SetupCheckResult* failed = report.firstFailed();
        EXPECT_EQ(failed != nullptr, !c.summary.empty()) << c.name;
        if (failed == nullptr) continue;
        // The key is the text before its values are filled in, which is why the busy mouse row
        // expects a literal %@. The filled text is checked in the next test.
        EXPECT_EQ(failed->summary.key, c.summary) << c.name;
        // Stops before fix is dereferenced below.
        ASSERT_TRUE(failed->fix.has_value()) << c.name << ": every failure says what mends it";
        EXPECT_FALSE(failed->fix->text.empty()) << c.name;
        if (!c.command.empty()) {
            EXPECT_EQ(failed->fix->command, c.command) << c.name;
        }
    }
}

// A busy mouse is named; several mice are counted and named.
TEST(LinuxSetupCheckTest, NamesTheMiceItFindsAndTheOneAnotherProgramHolds) {
    LinuxSetupFacts facts = working();
    EXPECT_EQ(LinuxSetupCheck::judge(facts).find(SetupCheckKind::mice)->summary.english(),
              "2 mice: Ergo Trackball, Travel Mouse.");
    // Both mice are still listed, but the summary must now name the held one alone and drop the
    // count.
    facts.busyMice = {"Travel Mouse"};
    EXPECT_EQ(LinuxSetupCheck::judge(facts).find(SetupCheckKind::mice)->summary.english(),
              "Held by another program: Travel Mouse.");
}

}  // namespace
}  // namespace corvel
