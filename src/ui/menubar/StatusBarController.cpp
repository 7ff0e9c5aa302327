#include "ui/menubar/StatusBarController.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/permissions/SetupReportText.h"
#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/MenuCommandsModel.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/menubar/SystemDesktopTray.h"
#include "ui/menubar/TrayMark.h"
#include "ui/settings/SettingsWindowController.h"

namespace corvel {
namespace {

// The colour of the panel where the icon sits, read from the screen (an X server allows it).
std::optional<QColor> panelBackground(const QRect& iconGeometry) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !iconGeometry.isValid()) {
        return std::nullopt;
    }
    QScreen* screen = QGuiApplication::screenAt(iconGeometry.center());
    if (screen == nullptr) return std::nullopt;
    const QRect local = iconGeometry.translated(-screen->geometry().topLeft());
    return TrayMark::dominantColour(
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage());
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

StatusBarController::StatusBarController(UiEngine& ui, std::function<void()> quit,
                                         std::unique_ptr<DesktopTray> tray)
    : ui_(ui),
      quit_(std::move(quit)),
      tray_(tray ? std::move(tray) : std::make_unique<SystemDesktopTray>()),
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
    observers_.push_back(ui.context().permissions.setupReport.subscribeStored(
        [this](const SetupReport&) { scheduleStatusIconUpdate(); }));
    observers_.push_back(tray_->changed.subscribe([this] { trayChanged(); }));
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
    // Qt shows the icon through a StatusNotifierItem host when one is there as it starts.
    trayHost_ = tray_->host();
    updateStatusIcon();
    // On X11 the icon is shown even without a tray: Qt docks it in one that comes up later (a
    // panel started after the program, at login). Other platforms have no such watch.
    if (hasTrayIcon() || QGuiApplication::platformName() == QLatin1String("xcb")) showTrayIcon();
}

void StatusBarController::showTrayIcon() {
    // The offscreen platform (pictures, tests) has no tray to show it in.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    trayIcon_->show();
    // An XEmbed tray places the icon a moment later; its panel is read once it is there.
    if (trayHost_ == TrayMark::Host::xembed) {
        QTimer::singleShot(1500, trayIcon_.get(), [this] { updateStatusIcon(); });
    }
}

bool StatusBarController::hasTrayIcon() const {
    return tray_->available();
}

void StatusBarController::followTray() {
    followsTray_ = true;
    trayShown_ = hasTrayIcon();
    if (trayShown_) return;
    Log::line(
        "This desktop shows no tray icons: the settings window stays open (minimised when "
        "closed) and holds a Quit button.");
    settingsWindow_->keepWithoutTray(quit_);
    presentSettingsWindow(std::nullopt);
}

void StatusBarController::trayChanged() {
    // A new tray, or a new colour scheme, may want the other variant.
    scheduleStatusIconUpdate();
    const bool shown = hasTrayIcon();
    if (!followsTray_ || shown == trayShown_) return;
    trayShown_ = shown;
    if (shown) {
        Log::line("A tray has come up: closing the settings window hides it again.");
        settingsWindow_->keepWithoutTray(nullptr);
        showTrayIcon();
        return;
    }
    Log::line("The tray has gone: the settings window stays reachable and holds a Quit button.");
    closePopover();
    settingsWindow_->keepWithoutTray(quit_);
    // A panel that restarts brings its tray back at once: only when it stays away does the
    // window come back, as the program's one visible part.
    std::weak_ptr<bool> alive = alive_;
    ui_.context().services.runLoop.postAfter(trayGoneGrace, [this, alive] {
        if (auto flag = alive.lock(); !flag || !*flag) return;
        if (!trayShown_ && !settingsWindow_->isShown()) presentSettingsWindow(std::nullopt);
    });
}

void StatusBarController::scheduleStatusIconUpdate() {
    std::weak_ptr<bool> alive = alive_;
    ui_.context().services.runLoop.post([this, alive] {
        if (auto flag = alive.lock(); flag && *flag) updateStatusIcon();
    });
}

QString StatusBarController::tooltip() const {
    const UiContext& context = ui_.context();
    auto state = context.state.lock();
    std::string status = state ? state->runtimeStatus() : context.l10n.text("Setup needed");
    // What stands in the way, rather than a bare "Setup needed", while the service cannot run.
    if (!state || (state->isEnabled.get() && !state->isEventTapRunning.get())) {
        const std::string problem =
            SetupReportText::firstProblem(context.permissions.setupReport.get(), context.l10n);
        if (!problem.empty()) status += " — " + problem;
    }
    return QStringLiteral("Corvel · ") + QString::fromStdString(status);
}

bool StatusBarController::iconAppearsDisabled() const {
    auto state = ui_.context().state.lock();
    return !state || !state->isEnabled.get();
}

void StatusBarController::updateStatusIcon() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    TrayMark::Surroundings around;
    around.host = trayHost_;
    around.currentDesktop = desktop ? desktop : "";
    around.scheme = tray_->colourScheme();
    if (trayHost_ == TrayMark::Host::xembed) {
        around.announcedForeground = tray_->announcedForeground();
        if (!around.announcedForeground) {
            around.panelBackground = panelBackground(trayIcon_->geometry());
        }
    }
    const QPalette palette = QGuiApplication::palette();
    trayIcon_->setIcon(TrayMark::icon(TrayMark::choose(around, palette), iconAppearsDisabled(),
                                      TrayMark::markIsLight(around, palette)));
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
