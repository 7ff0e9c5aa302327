// SPDX-License-Identifier: GPL-3.0-or-later
// corvel-icon FILE [SYMBOLIC PAUSED]: writes the program's icon, the logo drawn from the brand
// mark's path, as SVG for the desktop entry, and the tray's symbolic icons, active and paused. Run
// by the build; not installed.
#include <cstdio>

#include <QFile>
#include <QString>

#include "ui/menubar/TrayMark.h"
#include "ui/theme/CorvelMark.h"

namespace {

bool write(const char* path, const QString& text) {
    QFile file(QString::fromLocal8Bit(path));
    const QByteArray svg = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
        std::fprintf(stderr, "corvel-icon: cannot write %s: %s\n", path,
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fputs("usage: corvel-icon FILE.svg [SYMBOLIC.svg PAUSED-SYMBOLIC.svg]\n", stderr);
        return 2;
    }
    if (!write(argv[1], corvel::CorvelMark::logoSvg(256))) return 1;
    if (argc == 4 &&
        (!write(argv[2], corvel::CorvelMark::symbolicSvg()) ||
         !write(argv[3], corvel::CorvelMark::symbolicSvg(corvel::TrayMark::pausedOpacity)))) {
        return 1;
    }
    return 0;
}
