// SPDX-License-Identifier: GPL-3.0-or-later
// corvel-screenshots: renders every picture of the interface (each page in its states, the quick
// controls, the shared components, the window at its minimum size, the tray icon, the guide and
// the setup check's states) offscreen, on the simulated platform, in the Linux desktop's
// wording, into one folder. It never touches the
// user's settings and needs no display. A developer's tool: the program users run has none of
// this in it.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QString>
#include <QStringList>

#include "SetupSamples.h"
#include "platform/Wording.h"
#include "ui/screenshots/Screenshots.h"

namespace {

constexpr const char* usage =
    "Usage: corvel-screenshots DIR\n"
    "Renders every page and component of Corvel's interface, in both appearances and both\n"
    "languages, as PNG pictures in DIR (made if missing), without a display.\n"
    "\n"
    "  -h, --help   display this help and exit\n"
    "\n"
    "Exit status: 0 when every picture was written, 1 when one could not be, 2 for a wrong\n"
    "command line.\n";

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> directory;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (directory || arg.empty() || (arg.size() > 1 && arg[0] == '-')) {
            std::fprintf(stderr, "corvel-screenshots: unexpected argument '%s'\n%s", argv[i],
                         usage);
            return 2;
        }
        directory = std::string(arg);
    }
    if (!directory) {
        std::fprintf(stderr, "corvel-screenshots: which folder? (DIR is missing)\n%s", usage);
        return 2;
    }

    // Pictures never need a display, and look the same on every machine.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    QApplication application(argc, argv);
    QString error;
    const QStringList written = corvel::Screenshots::renderAll(
        QString::fromStdString(*directory), &error, corvel::Wording::linuxDesktop,
        corvel::screenshots::setupSamples());
    if (written.isEmpty()) {
        std::fprintf(stderr, "corvel-screenshots: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Wrote %lld pictures to %s\n", static_cast<long long>(written.size()),
                directory->c_str());
    return 0;
}
