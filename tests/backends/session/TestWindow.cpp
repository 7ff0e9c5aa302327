// SPDX-License-Identifier: GPL-3.0-or-later
// A window for the desktop scenarios: `corvel-test-window APP-ID [TITLE]` shows one window whose
// Wayland app id and X11 WM_CLASS (instance and class) are APP-ID, titled TITLE (else APP-ID), then
// obeys lines on its standard input: "fullscreen", "normal", "popup X Y" (a tooltip, which X11
// shows as an override-redirect window, at X Y), "quit". It says "shown" once it asked for its
// window and "exposed" once the desktop has mapped it.
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTextStream>

namespace {

class PlainWindow final : public QRasterWindow {
  public:
    bool announceExposure = false;

  protected:
    // The desktop has mapped it: from now on it can be focused and reported.
    void exposeEvent(QExposeEvent* event) override {
        if (announceExposure && isExposed()) {
            announceExposure = false;
            std::puts("exposed");
            std::fflush(stdout);
        }
        QRasterWindow::exposeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(90, 120, 160));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: corvel-test-window APP-ID [TITLE]\n", stderr);
        return 2;
    }
    // WM_CLASS: the instance from RESOURCE_NAME, the class from the application's name.
    setenv("RESOURCE_NAME", argv[1], 1);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    PlainWindow window;
    window.announceExposure = true;
    window.setTitle(QString::fromLocal8Bit(argc > 2 ? argv[2] : argv[1]));
    window.resize(400, 300);
    window.show();
    std::puts("shown");
    std::fflush(stdout);

    PlainWindow popup;
    popup.setFlags(Qt::ToolTip);
    popup.resize(200, 150);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&window, &popup, &input] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            QGuiApplication::quit();
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "fullscreen") window.showFullScreen();
        if (command == "normal") window.showNormal();
        if (command == "quit") QGuiApplication::quit();
        if (command.startsWith("popup ")) {
            const QList<QByteArray> at = command.split(' ');
            popup.setPosition(at.value(1).toInt(), at.value(2).toInt());
            popup.show();
        }
    });
    return QGuiApplication::exec();
}
