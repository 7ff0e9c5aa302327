// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtScreens.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace corvel {

// Keeps the screen list in step with Qt. Every signal handled here leads to refresh(), which
// rebuilds the whole list, hands it to setScreens() and then emits changed_, so listeners run
// after the new list was passed on. Screens present at the start and those added later both go
// through watch(), or changes to their geometry or rate would be missed.
QtScreens::QtScreens(RunLoop& runLoop) : ListedScreens(runLoop) {
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, &context_, [this](QScreen* screen) {
        watch(screen);
        refresh();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, &context_, [this] { refresh(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &context_, [this] { refresh(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    refresh();
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { refresh(); });
    QObject::connect(screen, &QScreen::refreshRateChanged, &context_, [this] { refresh(); });
}

Screen QtScreens::describe(QScreen* screen) {
    // Entries are not erased, so a screen that is unplugged and returns under the same name gets
    // its old number back.
    auto [it, inserted] = numbers_.try_emplace(screen->name(), nextNumber_);
    if (inserted) ++nextNumber_;
    const QRect geometry = screen->geometry();
    Screen described;
    described.number = it->second;
    described.frame = Rect{{static_cast<double>(geometry.x()), static_cast<double>(geometry.y())},
                           static_cast<double>(geometry.width()),
                           static_cast<double>(geometry.height())};
    const long rate = std::lround(screen->refreshRate());
    // A rate that rounds to 0 or less falls back to 60, while 59.94 rounds to 60.
    described.maximumFramesPerSecond = rate > 0 ? static_cast<int>(rate) : 60;
    return described;
}

void QtScreens::refresh() {
    std::vector<Screen> screens;
    std::optional<std::size_t> mainIndex;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        // Taken before the push, the size is the index this screen is about to get; without a
        // match mainIndex stays empty.
        if (screen == primary) mainIndex = screens.size();
        screens.push_back(describe(screen));
    }
    setScreens(std::move(screens), mainIndex);
    changed_.emit();
}

}  // namespace corvel
