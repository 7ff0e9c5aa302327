#include "ui/menubar/StatusBarController.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "ui/UiEngine.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/theme/CorvelMark.h"

namespace corvel {
namespace {

QIcon trayIcon(bool disabled) {
    QImage image = CorvelMark::menuBarImage(2.0);
    if (disabled) {
        QImage greyed(image.size(), QImage::Format_ARGB32_Premultiplied);
        greyed.setDevicePixelRatio(image.devicePixelRatio());
        greyed.fill(Qt::transparent);
        QPainter painter(&greyed);
        painter.setOpacity(0.35);
        painter.drawImage(QPointF(0, 0), image);
        painter.end();
        image = greyed;
    }
    QIcon icon(QPixmap::fromImage(image));
    // Trays that tint monochrome icons draw it in the panel's own colour.
    icon.setIsMask(true);
    return icon;
}

}  // namespace

StatusBarController::StatusBarController(UiEngine& ui, std::function<void()> quit)
    : ui_(ui),
      quit_(std::move(quit)),
      settingsWindow_(std::make_unique<SettingsWindowController>(ui)) {
    installTrayIcon();
    // Redraws happen on a later turn, after the change that caused them is complete.
    if (auto state = ui.context().state.lock()) {
        observers_.push_back(
            state->objectDidChange.subscribe([this] { scheduleStatusIconUpdate(); }));
    }
    observers_.push_back(ui.context().language.choice.subscribeStored(
        [this](const LanguageChoice&) { scheduleStatusIconUpdate(); }));
}

StatusBarController::~StatusBarController() {
    *alive_ = false;
}

void StatusBarController::installTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    trayMenu_ = std::make_unique<QMenu>();
    QObject::connect(trayIcon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) showQuickControls();
                     });
    trayIcon_->setContextMenu(trayMenu_.get());
    updateStatusIcon();
    trayIcon_->show();
}

void StatusBarController::scheduleStatusIconUpdate() {
    std::weak_ptr<bool> alive = alive_;
    ui_.context().services.runLoop.post([this, alive] {
        if (auto flag = alive.lock(); flag && *flag) updateStatusIcon();
    });
}

QString StatusBarController::tooltip() const {
    auto state = ui_.context().state.lock();
    const std::string status =
        state ? state->runtimeStatus() : ui_.context().l10n.text("Setup needed");
    return QStringLiteral("Corvel · ") + QString::fromStdString(status);
}

bool StatusBarController::iconAppearsDisabled() const {
    auto state = ui_.context().state.lock();
    return !state || !state->isEnabled.get();
}

void StatusBarController::updateStatusIcon() {
    if (!trayIcon_) return;
    trayIcon_->setIcon(trayIcon(iconAppearsDisabled()));
    trayIcon_->setToolTip(tooltip());
    const L10n& l10n = ui_.context().l10n;
    trayMenu_->clear();
    QObject::connect(trayMenu_->addAction(QString::fromStdString(l10n.text("Settings"))),
                     &QAction::triggered, [this] { presentSettingsWindow(SettingsTab::general); });
    trayMenu_->addSeparator();
    QObject::connect(trayMenu_->addAction(QString::fromStdString(l10n.text("Quit Corvel"))),
                     &QAction::triggered, [this] {
                         if (quit_) quit_();
                     });
}

void StatusBarController::presentSettingsWindow(std::optional<SettingsTab> tab) {
    settingsWindow_->present(tab);
}

void StatusBarController::showQuickControls() {
    ++quickControlsRequests_;
    ui_.context().permissions.checkAccessibilityPermission();
    ui_.context().permissions.checkInputMonitoringPermission();
    settingsWindow_->present(std::nullopt);
}

void StatusBarController::closePopover() {
    ++popoverCloseRequests_;
}

}  // namespace corvel
