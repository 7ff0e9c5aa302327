// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/CommandLine.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace corvel::desktop {

namespace {

// Qt's options (QGuiApplication's and the X11 platform's), written with one dash or two.
constexpr std::array<std::string_view, 13> qtOptionsWithValue{"platform",
                                                              "platformpluginpath",
                                                              "platformtheme",
                                                              "plugin",
                                                              "qwindowgeometry",
                                                              "qwindowicon",
                                                              "qwindowtitle",
                                                              "style",
                                                              "stylesheet",
                                                              "session",
                                                              "display",
                                                              "name",
                                                              "title"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "widgetcount", "nograb", "dograb",
                                                  "sync"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::error;
    line.error = std::move(error);
    return line;
}

constexpr std::array<std::pair<std::string_view, CommandLine::Control>, 4> controls{{
    {"--toggle", CommandLine::Control::toggle},
    {"--enable", CommandLine::Control::enable},
    {"--disable", CommandLine::Control::disable},
    {"--status", CommandLine::Control::status},
}};

std::string_view nameOf(CommandLine::Control control) {
    for (const auto& [name, each] : controls) {
        if (each == control) return name;
    }
    return {};
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    std::optional<Control> control;
    bool check = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == "--") {
            if (i + 1 < arguments.size()) {
                return refuse("unexpected argument '" + std::string(arguments[i + 1]) + "'");
            }
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            return refuse("unexpected argument '" + std::string(arg) + "'");
        }
        if (arg == "-h" || arg == "--help") {
            line.action = Action::help;
            return line;
        }
        if (arg == "--version") {
            line.action = Action::version;
            return line;
        }
        if (const auto found =
                std::find_if(controls.begin(), controls.end(),
                             [arg](const auto& entry) { return entry.first == arg; });
            found != controls.end()) {
            if (control && *control != found->second) {
                return refuse("options '" + std::string(nameOf(*control)) + "' and '" +
                              std::string(arg) + "' cannot be used together");
            }
            control = found->second;
            continue;
        }
        if (arg == "--check") {
            check = true;
            continue;
        }
        if (arg == "--json") {
            line.json = true;
            continue;
        }
        const std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const std::string_view key = name.substr(0, equals);
        std::optional<std::string>* target = nullptr;
        if (arg.starts_with("--") && key == "record") target = &line.record;
        if (arg.starts_with("--") && key == "export") target = &line.exportTo;
        if (arg.starts_with("--") && key == "import") target = &line.importFrom;
        if (target) {
            std::string_view value;
            if (equals != std::string_view::npos) {
                value = name.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            if (value.empty()) {
                return refuse("option '--" + std::string(key) + "' requires an argument");
            }
            *target = std::string(value);
            continue;
        }
        if (equals == std::string_view::npos && contains(qtOptionsWithValue, key)) {
            ++i;  // its value is Qt's too
            continue;
        }
        if (equals == std::string_view::npos && contains(qtFlags, key)) continue;
        if (key == "qmljsdebugger" && equals != std::string_view::npos) continue;
        return refuse("unrecognized option '" + std::string(arg) + "'");
    }
    if (line.json && !check) return refuse("option '--json' goes with '--check'");
    const int transfers = (line.exportTo ? 1 : 0) + (line.importFrom ? 1 : 0);
    if (control) {
        if (check || line.record || transfers > 0) {
            const char* other = check           ? "--check"
                                : line.record   ? "--record"
                                : line.exportTo ? "--export"
                                                : "--import";
            return refuse("option '" + std::string(other) + "' cannot be used with '" +
                          std::string(nameOf(*control)) + "'");
        }
        line.action = Action::control;
        line.control = *control;
        return line;
    }
    if (check) {
        if (line.record) return refuse("option '--check' runs alone, without '--record'");
        if (transfers > 0) {
            return refuse("option '--check' runs alone, without '--export' or '--import'");
        }
        line.action = Action::check;
    }
    if (transfers > 1 || (transfers == 1 && line.record)) {
        return refuse(line.record ? "--record cannot be used with --export or --import"
                                  : "--export and --import cannot be used together");
    }
    return line;
}

std::string CommandLine::helpText() {
    return "Usage: corvel [OPTION]...\n"
           "Smooth scrolling, button remapping and gestures for your mouse. Without options,\n"
           "Corvel starts in the tray; started again, it brings its settings window forward.\n"
           "\n"
           "      --check             say what stands between you and a working Corvel, each\n"
           "                            problem with the command that fixes it, and exit\n"
           "      --json              with --check: the same as JSON, for scripts and bug\n"
           "                            reports\n"
           "      --export=FILE       write every setting to FILE (to carry them to another\n"
           "                            computer) and exit\n"
           "      --import=FILE       replace every setting by those FILE holds and exit; the\n"
           "                            settings before are kept as settings.json.before-import\n"
           "                            (both through the running Corvel when there is one)\n"
           "      --record=FILE       also write what the mice send to FILE, in the format\n"
           "                            corvel-replay reads (attach it to a bug report)\n"
           "\n"
           "Ask the Corvel that runs in this session (bind them to keys in your desktop's\n"
           "keyboard settings):\n"
           "      --toggle            turn Corvel off if it is on, on if it is off\n"
           "      --enable            turn Corvel on\n"
           "      --disable           turn Corvel off: every mouse event passes as it comes\n"
           "      --status            print whether Corvel is on, the application in force,\n"
           "                            whose settings are in force and why it pauses\n"
           "  -h, --help              display this help and exit\n"
           "      --version           output version information and exit\n"
           "\n"
           "Qt's own options, such as -platform NAME or -style NAME, are passed on to Qt.\n"
           "Settings are kept in $XDG_CONFIG_HOME/corvel (by default ~/.config/corvel).\n"
           "\n"
           "Exit status: 0 when all went well, 1 when Corvel could not run (with --check:\n"
           "when something stands in the way; asked to --toggle, --enable, --disable or\n"
           "--status: when no Corvel runs), 2 for a wrong command line.\n"
           "Full documentation: man corvel\n";
}

std::string CommandLine::versionText(std::string_view version, std::string_view build) {
    std::string text = "corvel " + std::string(version);
    if (!build.empty()) text += " (build " + std::string(build) + ")";
    return text + "\n";
}

}  // namespace corvel::desktop
