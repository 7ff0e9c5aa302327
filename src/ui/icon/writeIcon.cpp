// corvel-icon FILE: writes the program's icon, the logo drawn from the brand mark's path, as
// SVG for the desktop entry. Run by the build; not installed.
#include <cstdio>

#include <QFile>
#include <QString>

#include "ui/theme/CorvelMark.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: corvel-icon FILE.svg\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray svg = corvel::CorvelMark::logoSvg(256).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
        std::fprintf(stderr, "corvel-icon: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
