#include "ui/settings/SettingsWindowController.h"

#include <charconv>
#include <sstream>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include "app/SettingsNavigation.h"
#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/settings/ButtonsSettingsViewModel.h"
#include "ui/settings/GesturesSettingsViewModel.h"
#include "ui/settings/ScrollingSettingsViewModel.h"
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

void SettingsWindowController::present(std::optional<SettingsTab> tab) {
    if (!window_) build();
    if (!window_) return;
    window_->show();
    // Windows of the offscreen platform (pictures, tests) have no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
    window_->requestActivate();
    viewModel_->appeared();
    if (tab) {
        NotificationCenter& notifications = ui_.context().services.notifications;
        const SettingsTab requested = *tab;
        ui_.context().services.runLoop.postAfter(selectionDelay, [&notifications, requested] {
            navigateToSettings(notifications, requested);
        });
    }
}

void SettingsWindowController::build() {
    viewModel_ = std::make_unique<SettingsViewModel>(ui_.context());
    addPageModel<ScrollingSettingsViewModel>(SettingsTab::scrolling);
    addPageModel<GesturesSettingsViewModel>(SettingsTab::gestures);
    addPageModel<ButtonsSettingsViewModel>(SettingsTab::buttons);
    auto object =
        ui_.create(QStringLiteral("SettingsWindow.qml"),
                   {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel_.get())}});
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (window == nullptr) {
        Log::line("❌ The settings window could not be created");
        viewModel_.reset();
        pageModels_.clear();
        return;
    }
    object.release();
    window_.reset(window);
    window_->setTitle(QStringLiteral("Corvel"));
    window_->setMinimumSize(QSize(minimumWidth, minimumHeight));
    placeWindow();
    QObject::connect(window_.get(), &QWindow::visibleChanged, &context_, [this](bool visible) {
        if (!visible) saveFrame();
    });
}

template <class Model>
void SettingsWindowController::addPageModel(SettingsTab tab) {
    pageModels_.push_back(std::make_unique<Model>(ui_.context()));
    viewModel_->setPageModel(tab, pageModels_.back().get());
}

void SettingsWindowController::placeWindow() {
    const auto stored = ui_.context().services.userDefaults.string(std::string(frameKey));
    if (auto frame = stored ? parseFrame(*stored) : std::nullopt) {
        // Only a frame that still shows on one of today's screens comes back.
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().intersects(*frame)) {
                window_->setGeometry(*frame);
                return;
            }
        }
    }
    window_->resize(defaultWidth, defaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window_->setPosition(available.center() - QPoint(defaultWidth / 2, defaultHeight / 2));
    }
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
