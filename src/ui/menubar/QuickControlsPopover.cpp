#include "ui/menubar/QuickControlsPopover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/PopoverPlacement.h"
#include "ui/menubar/X11Session.h"

namespace corvel {

QuickControlsPopover::QuickControlsPopover(UiEngine& ui, QuickControlsViewModel::Actions actions)
    : ui_(ui),
      viewModel_(std::make_unique<QuickControlsViewModel>(ui.context(), std::move(actions))) {}

QuickControlsPopover::~QuickControlsPopover() {
    if (!window_) return;
    QObject::disconnect(window_.get(), nullptr, &connections_, nullptr);
    // The window's bindings refer to the view model: the window goes first.
    window_.reset();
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
    // Content that grows or shrinks while shown (the setup button) keeps it beside the icon.
    QObject::connect(window_.get(), &QWindow::heightChanged, &connections_, [this] {
        if (window_->isVisible()) place();
    });
}

void QuickControlsPopover::show(const QRect& anchor) {
    if (!window_) build();
    if (!window_) return;
    anchor_ = anchor;
    pointer_ = QCursor::pos();
    wasActive_ = false;
    focusLossClosedAt_.reset();
    viewModel_->appeared();
    place();
    X11Session::skipTaskbar(*window_);
    window_->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
    // Active at once, so the controls react to the keyboard.
    window_->requestActivate();
}

void QuickControlsPopover::place() {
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
    close();
    focusLossClosedAt_ = ui_.context().services.clock.absoluteTime();
}

}  // namespace corvel
