// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupSamples.h"

#include "backends/linux/LinuxSetupCheck.h"

namespace corvel::screenshots {
namespace {

using Grant = AccessBrokerClient::Grant;

// A GNOME session on Wayland with a tray, the package installed, two mice: everything works.
LinuxSetupFacts working() {
    // The baseline for every sample: a fact added here reaches all of them unless one overrides
    // it.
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
    facts.bootLoadsUinput = true;
    facts.bootLoadFile = "/usr/lib/modules-load.d/corvel-uinput.conf";
    facts.mice = {"Ergo Trackball", "Travel Mouse"};
    facts.sessionType = "wayland";
    facts.desktopName = "GNOME";
    facts.actionsRoute = DesktopBindings::Desktop::gnome;
    facts.trayHost = true;
    return facts;
}

}  // namespace

std::vector<std::pair<std::string, SetupReport>> setupSamples() {
    // Facts that are not overridden keep their working value, so the broker still counts as
    // installed and uinput as loaded at boot.
    LinuxSetupFacts container = working();
    container.systemdRunning = false;
    container.socketPresent = false;
    container.brokerAnswered = false;
    container.grant = Grant::unavailable;
    container.session.reset();
    // Reset leaves this without an answer, which is different from the false that the remote
    // sample sets.
    container.polkitAllows.reset();
    container.uinputNode = false;
    container.uinputModule = false;
    container.mice.clear();
    container.sessionType = "x11";
    container.desktopName = "Openbox";
    container.actionsRoute = DesktopBindings::Desktop::other;

    // Only three facts change. systemd keeps running, which sets this state apart from the
    // container, where the broker does not answer either.
    LinuxSetupFacts stopped = working();
    stopped.socketPresent = false;
    stopped.brokerAnswered = false;
    stopped.grant = Grant::unavailable;

    LinuxSetupFacts remote = working();
    // The broker still answers here, so the grant is refused with a reason rather than unavailable
    // as in the two samples above.
    remote.grant = Grant::refused;
    remote.grantReason = "The session is a remote one";
    remote.session = LinuxSetupFacts::Session{true, true, "tty"};
    remote.polkitAllows = false;
    remote.sessionType.clear();
    remote.trayHost.reset();

    LinuxSetupFacts busy = working();
    // The name is also in the mice list from working(), so the mouse is both found and busy.
    busy.busyMice = {"Travel Mouse"};

    // The order is part of the contract described in the header, with the first-run look in front.
    return {{"no-systemd", LinuxSetupCheck::judge(container)},
            {"broker-stopped", LinuxSetupCheck::judge(stopped)},
            {"remote", LinuxSetupCheck::judge(remote)},
            {"busy-mouse", LinuxSetupCheck::judge(busy)},
            {"ready", LinuxSetupCheck::judge(working())}};
}

}  // namespace corvel::screenshots
