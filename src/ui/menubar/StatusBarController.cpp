#include "ui/menubar/StatusBarController.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/MenuCommandsModel.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/theme/CorvelMark.h"

namespace corvel {
namespace {

// The mark as the panel shows it: light or dark, and faint while greyed.
QIcon trayIcon(bool light, bool disabled) {
    const QImage mark = CorvelMark::menuBarImage(2.0);
    QImage image(mark.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(mark.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(disabled ? 0.35 : 1.0);
    painter.drawImage(QPointF(0, 0), mark);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), light ? Qt::white : Qt::black);
    painter.end();
    QIcon icon(QPixmap::fromImage(image));
    // Trays that tint monochrome icons draw it in the panel's own colour.
    icon.setIsMask(true);
    return icon;
}

}  // namespace

// Tells the controller when the desktop's palette changes, which may turn the panel dark.
class StatusBarController::PaletteWatcher : public QObject {
  public:
    explicit PaletteWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange) {
            changed_();
        }
        return false;
    }

  private:
    std::function<void()> changed_;
};

StatusBarController::StatusBarController(UiEngine& ui, std::function<void()> quit)
    : ui_(ui),
      quit_(std::move(quit)),
      settingsWindow_(std::make_unique<SettingsWindowController>(ui)),
      menuCommands_(std::make_unique<MenuCommandsModel>(ui.context().language)) {
    QuickControlsViewModel::Actions actions;
    // The popover gets out of the way before the window comes forward.
    actions.openSettings = [this](SettingsTab tab) {
        closePopover();
        presentSettingsWindow(tab);
    };
    actions.quit = [this] {
        if (quit_) quit_();
    };
    popover_ = std::make_unique<QuickControlsPopover>(ui, std::move(actions));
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
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(
        trayIcon_.get(), &QSystemTrayIcon::activated,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
                togglePopover();
            }
        });
    paletteWatcher_ = std::make_unique<PaletteWatcher>([this] { scheduleStatusIconUpdate(); });
    updateStatusIcon();
    // On X11 the icon is shown even without a tray: Qt watches for one that comes up later (a
    // panel started after the program, at login). Other platforms have no such watch.
    if (hasTrayIcon() || QGuiApplication::platformName() == QLatin1String("xcb")) {
        trayIcon_->show();
    }
    if (!hasTrayIcon()) {
        Log::line(
            "This desktop shows no tray icons: start corvel again to bring its settings window "
            "forward.");
    }
}

bool StatusBarController::hasTrayIcon() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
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

bool StatusBarController::markIsLight(std::string_view currentDesktop, const QPalette& palette) {
    // XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME").
    if (currentDesktop.find("GNOME") != std::string_view::npos) return true;
    return palette.color(QPalette::Window).lightness() < 128;
}

void StatusBarController::updateStatusIcon() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool light = markIsLight(desktop ? desktop : "", QGuiApplication::palette());
    trayIcon_->setIcon(trayIcon(light, iconAppearsDisabled()));
    trayIcon_->setToolTip(tooltip());
}

void StatusBarController::presentSettingsWindow(std::optional<SettingsTab> tab) {
    settingsWindow_->present(tab);
}

void StatusBarController::showQuickControls() {
    popover_->show(trayIcon_->geometry());
}

void StatusBarController::closePopover() {
    popover_->close();
}

void StatusBarController::togglePopover() {
    if (popover_->isShown()) {
        closePopover();
        return;
    }
    // The click that took the focus from the popover (and so closed it) was meant to close it.
    if (popover_->closedByFocusLossJustNow()) return;
    showQuickControls();
}

void StatusBarController::installMenuCommands(std::weak_ptr<AppDelegate> delegate) {
    menuCommands_->setDelegate(std::move(delegate));
    if (!menuShortcuts_) {
        menuShortcuts_ =
            ui_.create(QStringLiteral("MenuShortcuts.qml"),
                       {{QStringLiteral("commands"), QVariant::fromValue(menuCommands_.get())}});
    }
}

}  // namespace corvel
