// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsWindowController.h"

#include <malloc.h>

#include <charconv>
#include <memory>
#include <sstream>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include "platform/Log.h"
#include "ui/QtText.h"
#include "ui/UiEngine.h"
#include "ui/menubar/WaylandSession.h"
#include "ui/settings/SettingsNavigation.h"
#include "ui/settings/SettingsPages.h"
#include "ui/settings/SettingsViewModel.h"

namespace corvel {

SettingsWindowController::SettingsWindowController(UiEngine& ui) : ui_(ui) {}

SettingsWindowController::~SettingsWindowController() {
    if (!window_) return;
    saveFrame();
    QObject::disconnect(window_.get(), nullptr, &context_, nullptr);
    // The window's bindings refer to the view model: the window goes first.
    window_.reset();
}

void SettingsWindowController::present(std::optional<SettingsTab> tab,
                                       const WindowActivation::Token& token) {
    if (!viewModel_) makeModels();
    if (!window_) buildWindow();
    if (!window_) return;
    // A Wayland client cannot take its window out of the minimised state: the window it
    // minimised itself (closed without a tray) is shown anew instead, as a new window is.
    if (minimisedAway_ && WaylandSession::active()) window_->hide();
    minimisedAway_ = false;
    const bool wasShown = window_->isVisible();
    if (window_->windowState() & Qt::WindowMinimized) {
        window_->showNormal();
    } else {
        window_->show();
    }
    WaylandSession::setCompositorMinimumSize(*window_, minimum_);
    // Windows of the offscreen platform (pictures, tests) have no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
    WindowActivation::activate(*window_, token, !wasShown);
    viewModel_->appeared();
    if (tab) {
        // A window built just now shows its first page for that moment.
        ui_.context().services.runLoop.postAfter(
            selectionDelay, [model = QPointer<SettingsViewModel>(viewModel_.get()), tab = *tab] {
                if (model) model->showPage(tab);
            });
    }
}

void SettingsWindowController::keepWithoutTray(std::function<void()> quit, bool minimises) {
    quitWithoutTray_ = std::move(quit);
    minimisesWithoutTray_ = minimises;
    if (viewModel_) viewModel_->setTrayMissing(quitWithoutTray_, minimisesWithoutTray_);
}

bool SettingsWindowController::isShown() const {
    return window_ && window_->isVisible();
}

void SettingsWindowController::makeModels() {
    const UiContext& context = ui_.context();
    // A page's link to another is a call on the window's view model, made just below.
    pages_ = std::make_unique<SettingsPages>(
        context, [this](SettingsTab tab) { viewModel_->showPage(tab); });
    viewModel_ = std::make_unique<SettingsViewModel>(context, *pages_);
    navigation_ = std::make_unique<SettingsNavigation>(context.services.notifications);
    QObject::connect(navigation_.get(), &SettingsNavigation::tabSelected, viewModel_.get(),
                     &SettingsViewModel::showPage);
    if (quitWithoutTray_) viewModel_->setTrayMissing(quitWithoutTray_, minimisesWithoutTray_);
}

void SettingsWindowController::buildWindow() {
    auto object =
        ui_.create(QStringLiteral("SettingsWindow.qml"),
                   {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel_.get())}});
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (window == nullptr) {
        Log::line("❌ The settings window could not be created");
        return;
    }
    object.release();
    window_.reset(window);
    window_->setTitle(QStringLiteral("Corvel"));
    setMinimumSize(QSize(minimumWidth, minimumHeight));
    placeWindow();
    // The state a Wayland compositor never reports back: minimised, until the window is active
    // again (restored from the task bar).
    QObject::connect(window_.get(), &QWindow::windowStateChanged, &context_,
                     [this](Qt::WindowState state) {
                         if (state == Qt::WindowMinimized) minimisedAway_ = true;
                     });
    QObject::connect(window_.get(), &QWindow::activeChanged, &context_, [this] {
        if (window_->isActive()) minimisedAway_ = false;
    });
    QObject::connect(window_.get(), &QWindow::visibleChanged, &context_, [this](bool visible) {
        if (visible) return;
        saveFrame();
        // Not while the window is still telling of its change; and not at all if it is shown
        // again first.
        QMetaObject::invokeMethod(
            &context_, [this] { releaseWindow(); }, Qt::QueuedConnection);
    });
}

void SettingsWindowController::releaseWindow() {
    if (!window_ || window_->isVisible()) return;
    QObject::disconnect(window_.get(), nullptr, &context_, nullptr);
    window_.reset();
    if (ui_.isBuilt()) {
        QQmlEngine& engine = ui_.engine();
        engine.collectGarbage();
        engine.trimComponentCache();
    }
    // What the scene freed goes back to the system rather than waiting in the heap for a
    // window that may not open again for hours.
    malloc_trim(0);
    if (onReleased) onReleased();
}

void SettingsWindowController::placeWindow() {
    const auto stored = ui_.context().services.userDefaults.string(std::string(frameKey));
    std::optional<QRect> frame = stored ? parseFrame(*stored) : std::nullopt;
    // Only a frame that still shows on one of today's screens comes back.
    const QScreen* screen = nullptr;
    if (frame) {
        for (const QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->availableGeometry().intersects(*frame)) {
                screen = candidate;
                break;
            }
        }
        if (screen == nullptr) frame.reset();
    }
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // The offscreen platform's one screen (pictures, tests) stands in for none in particular:
    // the window keeps its own size there.
    if (screen == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (frame) {
            window_->setGeometry(*frame);
            return;
        }
        window_->resize(defaultWidth, defaultHeight);
        if (screen != nullptr) {
            const QRect available = screen->availableGeometry();
            window_->setPosition(available.center() - QPoint(defaultWidth / 2, defaultHeight / 2));
        }
        return;
    }
    const QRect available = screen->availableGeometry();
    // A screen smaller than the minimum still holds the whole window (its narrow layout).
    setMinimumSize(QSize(minimumWidth, minimumHeight).boundedTo(available.size()));
    const QMargins margins = window_->frameMargins();
    const QRect fitted = fittedFrame(frame.value_or(QRect()), available, margins);
    window_->resize(fitted.size().shrunkBy(margins));
    window_->setFramePosition(fitted.topLeft());
    // The decoration is known once the window manager has framed the window.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(window_.get(), &QQuickWindow::frameSwapped, &context_, [this, connection] {
            QObject::disconnect(*connection);
            fitToScreen();
        });
}

void SettingsWindowController::setMinimumSize(const QSize& size) {
    minimum_ = size;
    // On Wayland the compositor is told, not Qt (WaylandSession): a tile may be narrower.
    window_->setMinimumSize(WaylandSession::active() ? QSize() : size);
    WaylandSession::setCompositorMinimumSize(*window_, size);
}

void SettingsWindowController::fitToScreen() {
    if (!window_ || window_->windowState() != Qt::WindowNoState) return;
    const QScreen* screen = window_->screen();
    if (screen == nullptr) return;
    const QMargins margins = window_->frameMargins();
    const QRect fitted = fittedFrame(window_->geometry(), screen->availableGeometry(), margins);
    if (fitted == window_->frameGeometry()) return;
    window_->resize(fitted.size().shrunkBy(margins));
    window_->setFramePosition(fitted.topLeft());
}

QRect SettingsWindowController::fittedFrame(QRect frame, const QRect& available,
                                            const QMargins& margins) {
    const QSize room = available.size().shrunkBy(margins);
    const QSize inner =
        (frame.isValid() ? frame.size() : QSize(defaultWidth, defaultHeight)).boundedTo(room);
    QRect outer(QPoint(), inner.grownBy(margins));
    if (frame.isValid()) {
        outer.moveTopLeft(frame.topLeft() - QPoint(margins.left(), margins.top()));
        if (available.contains(outer)) return outer;
    }
    outer.moveTopLeft(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                   (available.height() - outer.height()) / 2));
    return outer;
}

void SettingsWindowController::saveFrame() {
    ui_.context().services.userDefaults.setString(std::string(frameKey),
                                                  formatFrame(window_->geometry()));
}

std::optional<QRect> SettingsWindowController::parseFrame(std::string_view text) {
    int values[4] = {};
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    for (int& value : values) {
        while (cursor < end && *cursor == ' ')
            ++cursor;
        const auto [next, error] = std::from_chars(cursor, end, value);
        if (error != std::errc() || next == cursor) return std::nullopt;
        cursor = next;
    }
    while (cursor < end && *cursor == ' ')
        ++cursor;
    if (cursor != end) return std::nullopt;
    if (values[2] < minimumWidth || values[3] < minimumHeight) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

std::string SettingsWindowController::formatFrame(const QRect& frame) {
    std::ostringstream out;
    out << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height();
    return out.str();
}

}  // namespace corvel
