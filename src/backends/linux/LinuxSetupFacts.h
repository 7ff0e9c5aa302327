// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/linux/AccessBrokerClient.h"
#include "backends/linux/DesktopBindings.h"

namespace corvel {

// What the Linux setup check finds on the system, before it judges anything: the access
// broker, the session as logind and polkit see it, the device nodes, the mice and the desktop.
// Gathered by LinuxSetupProbe; judged by LinuxSetupCheck::judge, which a test feeds directly.
struct LinuxSetupFacts {
    // The access broker.
    bool systemdRunning = false;   // systemd is the service manager (it starts the broker)
    bool brokerInstalled = false;  // its socket unit is on the system
    bool socketPresent = false;    // something listens at its socket, or once did
    bool brokerAnswered = false;   // it greeted us: granted, refused or inactive
    AccessBrokerClient::Grant grant = AccessBrokerClient::Grant::unavailable;
    std::string grantReason;  // the broker's own words, or why it could not be reached

    // Our login session, as logind describes it; none when logind could not say.
    struct Session {
        bool active = false;
        bool remote = false;
        std::string type;  // "x11", "wayland", "tty", ...
    };
    std::optional<Session> session;
    // polkit's answer for Corvel's action and this process; none when it could not be asked.
    std::optional<bool> polkitAllows;

    // The devices as they are to this process, without the broker.
    bool uinputNode = false;       // /dev/uinput exists
    bool uinputModule = false;     // the kernel has uinput (loaded or built in)
    bool uinputWritable = false;   // this process may open it
    bool bootLoadsUinput = false;  // a modules-load file names it
    std::string bootLoadFile;      // that file

    // The mice udev lists (names), those another program holds, and whether every one is
    // readable without the broker.
    std::vector<std::string> mice;
    std::vector<std::string> busyMice;
    bool miceReadable = false;

    // The desktop.
    std::string sessionType;  // "wayland", "x11", or empty without a graphical session
    std::string desktopName;  // XDG_CURRENT_DESKTOP
    DesktopBindings::Desktop actionsRoute = DesktopBindings::Desktop::other;
    std::optional<bool> trayHost;  // none when it cannot be told from here
    bool root = false;

    // The commands as this system runs them.
    std::string udevRuleCommand = "corvel-install-udev-rule";
    std::optional<std::string> brokerInstallCommand;  // where an installer of the broker exists

    // The devices can be opened without the broker.
    bool directAccess() const { return uinputWritable && miceReadable; }
};

}  // namespace corvel
