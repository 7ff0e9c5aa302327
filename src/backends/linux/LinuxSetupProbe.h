// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/LinuxSetupFacts.h"
#include "backends/linux/access/AccessProtocol.h"

namespace corvel {

// Gathers what the Linux setup check judges, from the system itself: the broker's socket and
// units, a greeting to the broker, logind's view of this process's session and polkit's answer
// for Corvel's action (on the system bus, each call bounded), the uinput node and module, the
// mice udev lists and whether another program holds one, and the desktop around the program.
// Blocks for as long as those answers take (a few seconds at most): run it off the loops.
class LinuxSetupProbe {
  public:
    struct Config {
        std::string brokerSocketPath{access::defaultSocketPath};
        std::chrono::milliseconds brokerTimeout{3000};
        // The system bus's address; empty: the system's own.
        std::string systemBusAddress;
        std::string uinputPath = "/dev/uinput";
        // Where the broker's socket unit may be installed, and the files that load uinput at
        // boot.
        std::vector<std::filesystem::path> brokerUnits{
            "/usr/lib/systemd/system/corvel-access.socket",
            "/lib/systemd/system/corvel-access.socket", "/etc/systemd/system/corvel-access.socket"};
        std::vector<std::filesystem::path> bootLoadFiles{
            "/usr/lib/modules-load.d/corvel-uinput.conf", "/lib/modules-load.d/corvel-uinput.conf",
            "/etc/modules-load.d/corvel-uinput.conf"};
        // systemd runs the system when this folder exists (what sd_booted() reads).
        std::filesystem::path systemdRunFolder = "/run/systemd/system";
        // The environment (XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY, XDG_CURRENT_DESKTOP).
        std::function<std::optional<std::string>(std::string_view)> environment;
        // Whether a tray shows the icon now; none when it cannot be told (the default asks the
        // session bus for a StatusNotifierItem watcher, and says "none" without one).
        std::function<std::optional<bool>()> trayHost;
        // The mice another program holds, by name. The running program knows it from its own
        // grabs; without it, each mouse that opens is grabbed and let go of at once to see.
        std::function<std::vector<std::string>()> busyMice;
        // Where the program runs from, for the commands that come beside it.
        std::filesystem::path program;
        // The source tree's scripts, for a program run from its build folder; empty for an
        // installed program.
        std::filesystem::path sourceTree;
        bool root = false;
    };

    explicit LinuxSetupProbe(Config config);

    LinuxSetupFacts gather() const;

    // The program's own settings, in the running program or `corvel --check`: the real
    // environment, the process's own executable, root as the kernel says.
    static Config systemConfig();

    // The command a user types for one of Corvel's scripts: its name when the PATH finds it
    // (or it is installed beside `program`, then by its full path), else the source tree's
    // script (a program run from its build folder), else the name.
    static std::string commandFor(std::string_view installedName, std::string_view sourceScript,
                                  const std::filesystem::path& program,
                                  const std::filesystem::path& sourceTree);

    // Whether a StatusNotifierItem watcher (the tray of most desktops) is on the session bus;
    // none without a session bus.
    static std::optional<bool> statusNotifierHost();

  private:
    void askBroker(LinuxSetupFacts& facts) const;
    void askSystemBus(LinuxSetupFacts& facts) const;
    void lookAtDevices(LinuxSetupFacts& facts) const;
    void lookAtDesktop(LinuxSetupFacts& facts) const;
    std::optional<std::string> env(std::string_view name) const;

    Config config_;
};

}  // namespace corvel
