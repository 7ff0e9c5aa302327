// corvel-icon ICON.svg SYMBOLIC.svg: writes the program's icons, drawn from the brand mark's
// path: the full-colour logo for the desktop entry and the one-colour symbolic mark. Run by the
// build; not installed.
#include <cstdio>

#include <QFile>
#include <QString>

#include "ui/theme/CorvelMark.h"

namespace {

bool writeFile(const char* path, const QString& text) {
    QFile file(QString::fromLocal8Bit(path));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "corvel-icon: cannot write %s: %s\n", path,
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: corvel-icon ICON.svg SYMBOLIC.svg\n", stderr);
        return 2;
    }
    const bool written = writeFile(argv[1], corvel::CorvelMark::logoSvg(256)) &&
                         writeFile(argv[2], corvel::CorvelMark::symbolicSvg());
    return written ? 0 : 1;
}
