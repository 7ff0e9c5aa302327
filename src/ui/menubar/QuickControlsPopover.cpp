// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/QuickControlsPopover.h"

#include <malloc.h>

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/PopoverPlacement.h"
#include "ui/menubar/X11Session.h"

namespace corvel {
namespace {

// Qt's largest window side (QWINDOWSIZE_MAX), for a window with no largest size.
constexpr int largestSide = (1 << 24) - 1;

// Qt gives a Wayland window the application's desktop file name as its app id when it is shown
// (and an X11 window its desktop file property when it is made): for that moment the name is
// the quick controls' own.
void showWithAppId(QWindow& window, const QString& appId) {
    const QString program = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(appId);
    window.show();
    QGuiApplication::setDesktopFileName(program);
}

}  // namespace

QuickControlsPopover::QuickControlsPopover(UiEngine& ui, QuickControlsViewModel::Actions actions)
    : ui_(ui),
      viewModel_(std::make_unique<QuickControlsViewModel>(ui.context(), std::move(actions))) {}

QuickControlsPopover::~QuickControlsPopover() {
    *alive_ = false;
    if (!window_) return;
    QObject::disconnect(window_.get(), nullptr, &connections_, nullptr);
    // The window's bindings refer to the view model: the window goes first.
    window_.reset();
}

bool QuickControlsPopover::canPlaceWindows() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void QuickControlsPopover::build() {
    auto object =
        ui_.create(QStringLiteral("QuickControlsWindow.qml"),
                   {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel_.get())}});
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (window == nullptr) {
        Log::line("❌ The quick controls could not be created");
        return;
    }
    object.release();
    window_.reset(window);
    // A popover: no frame, above other windows, and no entry of its own in the task bar.
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // No desktop draws a frameless window's shadow: where windows are composed (always under
    // Wayland, on X with a compositing manager) it draws its own in a transparent margin.
    const bool composed =
        QGuiApplication::platformName() == QLatin1String("wayland") || X11Session::compositing();
    if (composed) {
        QSurfaceFormat format = window_->format();
        format.setAlphaBufferSize(8);
        window_->setFormat(format);
        window_->setProperty("shadow", shadowMargin);
    }
    QObject::connect(window_.get(), &QWindow::activeChanged, &connections_,
                     [this] { activeChanged(); });
    // Content that grows or shrinks while shown (the setup button) keeps it beside the icon,
    // and its size fixed: the window is let loose, sized to its content and fixed again.
    content_ = window_->findChild<QQuickItem*>(QStringLiteral("quickControls"));
    if (content_ != nullptr) {
        QObject::connect(content_, &QQuickItem::implicitHeightChanged, &connections_, [this] {
            fixSize();
            if (window_->isVisible()) place();
        });
    }
    QObject::connect(window_.get(), &QWindow::visibleChanged, &connections_, [this](bool visible) {
        if (visible) return;
        // Not while the window is still telling of its change; and not at all if it is shown
        // again first.
        QMetaObject::invokeMethod(
            &connections_, [this] { releaseWindow(); }, Qt::QueuedConnection);
    });
}

void QuickControlsPopover::fixSize() {
    if (content_ == nullptr) return;
    const int margin = 2 * window_->property("shadow").toInt();
    const QSize size(window_->width(),
                     static_cast<int>(std::ceil(content_->implicitHeight())) + margin);
    // A tiling compositor floats a window whose smallest and largest size are the same. The
    // offscreen platform (pictures, tests) has no window manager to tell.
    const bool hinted = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (hinted) {
        window_->setMinimumSize(QSize(0, 0));
        window_->setMaximumSize(QSize(largestSide, largestSide));
    }
    window_->resize(size);
    if (hinted) {
        window_->setMinimumSize(size);
        window_->setMaximumSize(size);
    }
}

void QuickControlsPopover::releaseWindow() {
    if (!window_ || window_->isVisible()) return;
    QObject::disconnect(window_.get(), nullptr, &connections_, nullptr);
    content_ = nullptr;
    window_.reset();
    if (ui_.isBuilt()) ui_.engine().collectGarbage();
    malloc_trim(0);
    if (onReleased) onReleased();
}

void QuickControlsPopover::show(const QRect& anchor, const WindowActivation::Token& token) {
    if (!window_) build();
    if (!window_) return;
    anchor_ = anchor;
    pointer_ = QCursor::pos();
    wasActive_ = false;
    focusLossClosedAt_.reset();
    viewModel_->appeared();
    const bool wasShown = window_->isVisible();
    fixSize();
    place();
    X11Session::skipTaskbar(*window_);
    if (!wasShown) X11Session::setInstanceName(*window_, x11Instance);
    showWithAppId(*window_, QString::fromLatin1(appId));
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
    // Active at once, so the controls react to the keyboard.
    WindowActivation::activate(*window_, token, !wasShown);
}

void QuickControlsPopover::place() {
    if (!canPlaceWindows()) return;
    const QPoint probe = anchor_.isValid() ? anchor_.center() : pointer_;
    const QScreen* screen = QGuiApplication::screenAt(probe);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The panel, not its shadow's margin, goes where a popover goes.
    const int margin = window_->property("shadow").toInt();
    const QSize panel = window_->size() - QSize(2 * margin, 2 * margin);
    window_->setPosition(
        PopoverPlacement::position(anchor_, pointer_, panel, screen->availableGeometry()) -
        QPoint(margin, margin));
}

void QuickControlsPopover::close() {
    wasActive_ = false;
    if (window_ && window_->isVisible()) window_->hide();
}

bool QuickControlsPopover::isShown() const {
    return window_ && window_->isVisible();
}

bool QuickControlsPopover::closedByFocusLossJustNow() const {
    return focusLossClosedAt_ &&
           ui_.context().services.clock.absoluteTime() - *focusLossClosedAt_ < reopenGrace;
}

void QuickControlsPopover::activeChanged() {
    if (window_->isActive()) {
        wasActive_ = true;
        return;
    }
    // Only a popover that had the focus closes on losing it: a desktop that never gave it the
    // focus leaves it open until the next click on the icon.
    if (!wasActive_ || !window_->isVisible()) return;
    const unsigned loss = ++focusLosses_;
    std::weak_ptr<bool> alive = alive_;
    ui_.context().services.runLoop.postAfter(focusLossDelay, [this, alive, loss] {
        if (auto flag = alive.lock(); !flag || !*flag) return;
        if (loss != focusLosses_ || !window_ || !window_->isVisible() || window_->isActive())
            return;
        close();
        focusLossClosedAt_ = ui_.context().services.clock.absoluteTime();
    });
}

}  // namespace corvel
