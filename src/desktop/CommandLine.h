// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::desktop {

// What `corvel` was asked to do, read the GNU way: long options with their value as the next
// argument or after "=", --help and --version answered on stdout, anything unknown refused.
// Qt's own options (-platform NAME, -style NAME, ...) are left in place for Qt to take.
struct CommandLine {
    enum class Action { run, help, version, check, error, control };
    // What --toggle, --enable, --disable and --status ask of the running copy.
    enum class Control { toggle, enable, disable, status };

    Action action = Action::run;
    Control control = Control::status;  // when action is control
    bool json = false;                  // --check --json: the report as JSON
    std::optional<std::string> record;  // --record FILE
    // --export FILE, --import FILE: every setting to a file or from one, then the program ends
    // (the running copy does it when there is one). At most one of them, without --record.
    std::optional<std::string> exportTo;
    std::optional<std::string> importFrom;
    std::string error;  // what is wrong, for stderr, when action is error

    // Reads argv[1...]; the first --help, --version or mistake decides.
    static CommandLine parse(const std::vector<std::string_view>& arguments);

    static std::string helpText();
    // "corvel 0.1.0", with " (build 1a2b3c4d5e6f)" when the build is known.
    static std::string versionText(std::string_view version, std::string_view build);
    // The exit status of a command line that is refused, as GNU programs use it.
    static constexpr int usageError = 2;
    // The exit status of `corvel --check` when something stands in the way.
    static constexpr int checkFailed = 1;
    // The exit status of --toggle, --enable, --disable and --status without a running copy.
    static constexpr int notRunning = 1;
};

}  // namespace corvel::desktop
