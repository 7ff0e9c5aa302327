// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxSetupCheck.h"

#include <utility>

namespace corvel {
namespace {

using Grant = AccessBrokerClient::Grant;

// Turns facts about the system into a report of five results, each with a status, a summary and,
// where one helps, a fix. run() gathers and judges on a worker thread, then passes the report
// through the toMain_ mailbox, so the callback runs from the main watcher. The judging functions
// only read the facts they are given. Each tests its conditions in order and returns at the first
// that holds, so moving a test changes which cause the user is told.
constexpr const char* brokerSocketUnit = "corvel-access.socket";
constexpr const char* brokerLogCommand = "sudo journalctl -b -u corvel-access.service";

SetupCheckResult result(SetupCheckKind kind, SetupStatus status, UserMessage summary,
                        std::vector<UserMessage> details = {},
                        std::optional<SetupFix> fix = std::nullopt) {
    return {kind, status, std::move(summary), std::move(details), std::move(fix)};
}

// The command may be left empty, for a step the user takes by hand and not in a terminal.
SetupFix fix(std::string text, std::string command = {}) {
    return {UserMessage(std::move(text)), std::move(command)};
}

// The command in the facts comes without sudo, which is added here.
SetupFix directRoute(const LinuxSetupFacts& facts) {
    return fix("Use the direct route instead:", "sudo " + facts.udevRuleCommand);
}

const UserMessage noSystemd("systemd is not running here, so the access broker cannot start.");
const UserMessage directInstead(
    "Corvel can open the devices directly instead, through its udev rule.");

// Goes from the strongest evidence to the weakest: an answer, a socket, direct access, an
// installed broker, nothing at all.
SetupCheckResult judgeBroker(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::broker;
    if (facts.brokerAnswered)
        return result(kind, SetupStatus::passed, UserMessage("Installed and answering."));
    // A socket that does not answer is a failure even when the devices are open directly, because
    // this test comes before the one for direct access.
    if (facts.socketPresent) {
        // Without systemd the commands below could not work, so the direct route is offered
        // instead.
        if (!facts.systemdRunning) {
            return result(kind, SetupStatus::failed, noSystemd, {directInstead},
                          directRoute(facts));
        }
        const std::vector<UserMessage> why{UserMessage::literalText(facts.grantReason)};
        // The wording of the reason tells a timeout from other failures. Whoever changes the text
        // that produces "in time" must change this test too, or a timeout would get the advice to
        // start the socket again.
        if (facts.grantReason.find("in time") != std::string::npos) {
            return result(kind, SetupStatus::failed,
                          UserMessage("The access broker does not answer."), why,
                          fix("See why in its log:", brokerLogCommand));
        }
        return result(
            kind, SetupStatus::failed, UserMessage("The access broker does not answer."), why,
            fix("Start it again:", std::string("sudo systemctl enable --now ") + brokerSocketUnit));
    }
    // Comes before the systemd test below, so a system without systemd still passes when the
    // devices are open.
    if (facts.directAccess()) {
        return result(kind, SetupStatus::passed,
                      UserMessage("Not in use: the devices are open to Corvel directly."));
    }
    if (!facts.systemdRunning)
        return result(kind, SetupStatus::failed, noSystemd, {directInstead}, directRoute(facts));
    // Installed, but with no socket: only the unit needs starting. The detail about restarting
    // Corvel belongs here because starting the unit is not enough for a program already running.
    if (facts.brokerInstalled) {
        return result(
            kind, SetupStatus::failed,
            UserMessage("The access broker is installed but not listening."),
            {UserMessage("Corvel turns to the broker when it starts: quit Corvel and start it "
                         "again afterwards.")},
            fix("Start it:", std::string("sudo systemctl enable --now ") + brokerSocketUnit));
    }
    // The install command is optional; when it is not known, the fix is the direct route that the
    // detail already mentions.
    return result(kind, SetupStatus::failed, UserMessage("The access broker is not installed."),
                  {directInstead},
                  facts.brokerInstallCommand ? fix("Install it:", *facts.brokerInstallCommand)
                                             : directRoute(facts));
}

// The session is why access is withheld, when logind says it is remote or in the background.
std::optional<SetupCheckResult> sessionProblem(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::access;
    // No session information means no verdict, and the caller goes on with its other tests.
    if (!facts.session) return std::nullopt;
    // Tested before the active flag, so a remote session that is also inactive is reported as
    // remote.
    if (facts.session->remote) {
        return result(kind, SetupStatus::failed,
                      UserMessage("This is a remote session, as over ssh: Corvel is given the "
                                  "mice only in the session at the computer's screen."),
                      {}, fix("Start Corvel in your desktop session at the computer."));
    }
    if (!facts.session->active) {
        return result(
            kind, SetupStatus::failed,
            UserMessage("This session is not the active one: a text console, or a session in "
                        "the background while another has the screen."),
            {}, fix("Start Corvel in the desktop session that has the screen."));
    }
    return std::nullopt;
}

// When the broker has answered, its grant decides and direct access is not considered. Otherwise
// open devices pass, then the session and polkit are asked for a reason, and what is left is
// reported as unchecked.
SetupCheckResult judgeAccess(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::access;
    if (facts.brokerAnswered) {
        switch (facts.grant) {
            case Grant::granted:
                return result(kind, SetupStatus::passed,
                              UserMessage("The access broker gives this session the mice and "
                                          "uinput."));
            case Grant::inactive:
                return result(kind, SetupStatus::failed,
                              UserMessage("This session is in the background: another session "
                                          "has the screen."),
                              {},
                              fix("Switch back to this session; Corvel takes the mice at once."));
            // Both leave the switch to look for a more exact cause: the session first, then
            // polkit, and last the broker's own reason with a pointer to its log.
            case Grant::refused:
            case Grant::unavailable:
                break;
        }
        if (auto problem = sessionProblem(facts)) return *problem;
        const std::vector<UserMessage> why{UserMessage::literalText(facts.grantReason)};
        // polkitAllows has three states. Comparing with false is true only for a known refusal; an
        // unknown answer falls through to the general message.
        if (facts.polkitAllows == false) {
            return result(kind, SetupStatus::failed,
                          UserMessage("polkit does not allow Corvel's access for this session."),
                          why, fix("Log in at the computer's screen and start Corvel there."));
        }
        return result(kind, SetupStatus::failed,
                      UserMessage("The access broker turns Corvel away."), why,
                      fix("See why in its log:", brokerLogCommand));
    }
    // Comes before the session tests: devices that are already open pass even in a remote or
    // background session.
    if (facts.directAccess()) {
        return result(kind, SetupStatus::passed,
                      UserMessage("The devices are open to Corvel directly."),
                      {UserMessage("Every program you run may use them as well; the access "
                                   "broker would give them to Corvel alone.")});
    }
    if (auto problem = sessionProblem(facts)) return *problem;
    std::vector<UserMessage> details;
    // Only a known permission adds this line; an unknown answer leaves the details empty.
    if (facts.polkitAllows == true)
        details.emplace_back("polkit allows this session Corvel's access.");
    if (facts.polkitAllows == false) {
        return result(kind, SetupStatus::failed,
                      UserMessage("polkit does not allow Corvel's access for this session."), {},
                      fix("Log in at the computer's screen and start Corvel there."));
    }
    // Not a failure: nothing seen so far withholds access, but only an answer from the broker
    // could confirm it.
    return result(kind, SetupStatus::unchecked,
                  UserMessage("Checked once the access broker answers."), std::move(details));
}

// The device node alone is enough to pass. Without it, the module's state picks the fix: a loaded
// module needs udev to make the node, a missing one has to be loaded first.
SetupCheckResult judgeUinput(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::uinput;
    if (facts.uinputNode) {
        return result(kind, SetupStatus::passed,
                      UserMessage("The uinput module is loaded: /dev/uinput is there."));
    }
    if (facts.uinputModule) {
        return result(kind, SetupStatus::failed,
                      UserMessage("The uinput module is loaded, but /dev/uinput is missing."), {},
                      fix("Ask udev to make it:",
                          "sudo udevadm trigger --action=add --subsystem-match=misc "
                          "--sysname-match=uinput"));
    }
    std::vector<UserMessage> details;
    // Loading at boot does not make the check pass, since the module is absent now; it only adds
    // that the next start would bring it. The file name fills the placeholder.
    if (facts.bootLoadsUinput) {
        details.emplace_back(
            "It is loaded at every start of the computer (%@); load it now to go on at once.",
            std::vector<std::string>{facts.bootLoadFile});
    }
    return result(kind, SetupStatus::failed, UserMessage("The uinput module is not loaded."),
                  std::move(details), fix("Load it now:", "sudo modprobe uinput"));
}

// Two names "A" and "B" give "A, B"; one name stands alone, and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

SetupCheckResult judgeMice(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::mice;
    // One held mouse fails the whole check, even when others are free, so this comes before the
    // counts.
    if (!facts.busyMice.empty()) {
        return result(kind, SetupStatus::failed,
                      UserMessage("Held by another program: %@.",
                                  std::vector<std::string>{joined(facts.busyMice)}),
                      {UserMessage("Corvel takes it as soon as that program lets go.")},
                      fix("Close the program that holds it: another mouse tool, a game or a "
                          "virtual machine."));
    }
    // A warning and not a failure, as a mouse may be connected later.
    if (facts.mice.empty()) {
        return result(kind, SetupStatus::warning, UserMessage("No mouse found."),
                      {UserMessage("Corvel takes every mouse the moment it is connected; a "
                                   "Bluetooth mouse shows up once it is on and connected.")});
    }
    // The singular has a message of its own, without a count to fill in.
    if (facts.mice.size() == 1) {
        return result(kind, SetupStatus::passed,
                      UserMessage("1 mouse: %@.", std::vector<std::string>{facts.mice.front()}));
    }
    // The placeholders are numbered: the first takes the count, the second the names. Three mice
    // give "3 mice: A, B, C."
    return result(
        kind, SetupStatus::passed,
        UserMessage("%1$@ mice: %2$@.", std::vector<std::string>{std::to_string(facts.mice.size()),
                                                                 joined(facts.mice)}));
}

// The desktop's name is used only with a known session type: "GNOME" with "wayland" gives "GNOME
// on Wayland.", while a type such as "tty" gives the last line whatever the name.
UserMessage sessionLine(const LinuxSetupFacts& facts) {
    const bool named = !facts.desktopName.empty();
    const std::vector<std::string> name{facts.desktopName};
    if (facts.sessionType == "wayland")
        return named ? UserMessage("%@ on Wayland.", name) : UserMessage("A Wayland session.");
    if (facts.sessionType == "x11")
        return named ? UserMessage("%@ on X11.", name) : UserMessage("An X11 session.");
    return UserMessage("No graphical session here.");
}

// Gives a pass or a warning and never a failure. The details collect the tray and the route for
// desktop actions, whatever the status turns out to be.
SetupCheckResult judgeDesktop(const LinuxSetupFacts& facts) {
    constexpr auto kind = SetupCheckKind::desktop;
    std::vector<UserMessage> details;
    if (facts.trayHost == true) details.emplace_back("A tray shows Corvel's icon.");
    // An unknown tray state adds neither line, since an empty optional equals neither true nor
    // false.
    if (facts.trayHost == false) {
        details.emplace_back("No tray shows Corvel's icon, so its window stays open instead.");
    }
    switch (facts.actionsRoute) {
        case DesktopBindings::Desktop::gnome:
            details.emplace_back("Desktop actions press GNOME's own keyboard shortcuts.");
            break;
        case DesktopBindings::Desktop::kde:
            details.emplace_back("Desktop actions run Plasma's global shortcuts.");
            break;
        case DesktopBindings::Desktop::other:
            details.emplace_back(
                "Desktop actions press Corvel's usual shortcuts; set your own in "
                "~/.config/corvel/desktop-actions.conf.");
            break;
    }
    const UserMessage session = sessionLine(facts);
    if (facts.root) {
        // The warning about root takes the summary, so the session line that normally stands there
        // moves to the front of the details.
        details.insert(details.begin(), session);
        return result(kind, SetupStatus::warning,
                      UserMessage("Corvel is running as root, which it never needs."),
                      std::move(details), fix("Quit Corvel and start it as yourself."));
    }
    const bool graphical = facts.sessionType == "wayland" || facts.sessionType == "x11";
    // Only a tray known to be missing warns. A Wayland session with an unknown tray state passes;
    // any session that is neither Wayland nor X11 warns even with a tray.
    const bool warn = !graphical || facts.trayHost == false;
    return result(kind, warn ? SetupStatus::warning : SetupStatus::passed, session,
                  std::move(details));
}

}  // namespace

// The watch asks toMain_ for its descriptor, so toMain_ has to be declared before toMainWatch_ in
// the class: members are built in that order, whatever is written here.
LinuxSetupCheck::LinuxSetupCheck(DescriptorWatcher& mainWatcher, Gather gather)
    : gather_(std::move(gather)),
      toMainWatch_(mainWatcher.watchReadable(toMain_.fd(), [this] { toMain_.runPending(); })) {}

// The worker's task uses gather_ and toMain_, so the worker has to end while both still exist.
// Resetting it here does that, wherever it stands among the members.
LinuxSetupCheck::~LinuxSetupCheck() {
    worker_.reset();  // finishes a check under way; its answer is dropped with the mailbox
}

void LinuxSetupCheck::run(Done done) {
    // Created on the first run and kept for later ones, so an object that never runs a check
    // starts no thread.
    if (!worker_) worker_ = std::make_unique<WorkerThread>("corvel-check");
    // The lambda is mutable because done is moved on from it; a const capture would be copied
    // instead.
    worker_->perform([this, done = std::move(done)]() mutable {
        // Runs on the worker, so gather_ must not rely on being called from the main thread.
        SetupReport report = judge(gather_());
        // Nothing is called back here: the push only queues the answer, and done runs when the
        // main watcher sees the mailbox readable and calls runPending().
        toMain_.push([done = std::move(done), report = std::move(report)]() mutable {
            done(std::move(report));
        });
    });
}

// Depends on the facts alone, so it can be called without a worker or a mailbox. The order of the
// calls is the order of the results in the report.
SetupReport LinuxSetupCheck::judge(const LinuxSetupFacts& facts) {
    return {{judgeBroker(facts), judgeAccess(facts), judgeUinput(facts), judgeMice(facts),
             judgeDesktop(facts)}};
}

}  // namespace corvel
