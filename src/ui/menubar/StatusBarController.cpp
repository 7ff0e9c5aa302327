// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/StatusBarController.h"

#include <cstdlib>
#include <utility>

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/permissions/SetupReportText.h"
#include "platform/Log.h"
#include "ui/UiEngine.h"
#include "ui/menubar/DBusMenuExporter.h"
#include "ui/menubar/MenuCommandsModel.h"
#include "ui/menubar/QuickControlsPopover.h"
#include "ui/menubar/StatusNotifierItem.h"
#include "ui/menubar/SystemDesktopTray.h"
#include "ui/menubar/TrayMark.h"
#include "ui/menubar/TrayMenu.h"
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

// The tray menu's items as a menu of the program's own (for an XEmbed tray, which has none).
void fillMenu(QMenu& menu, const std::vector<TrayMenu::Item>& items, TrayMenu& tray) {
    using Kind = TrayMenu::Kind;
    QActionGroup* group = nullptr;
    for (const TrayMenu::Item& item : items) {
        if (item.kind != Kind::radio) group = nullptr;
        switch (item.kind) {
            case Kind::separator:
                menu.addSeparator();
                continue;
            case Kind::submenu:
                fillMenu(*menu.addMenu(item.label), item.children, tray);
                continue;
            default:
                break;
        }
        QAction* action = menu.addAction(item.label);
        action->setEnabled(item.enabled && item.kind != Kind::label);
        if (item.kind == Kind::checkmark || item.kind == Kind::radio) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.kind == Kind::radio) {
            if (group == nullptr) group = new QActionGroup(&menu);
            group->addAction(action);
        }
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [&tray, id] { tray.activate(id); });
    }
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
                                         std::unique_ptr<DesktopTray> tray, QDBusConnection bus)
    : ui_(ui),
      quit_(std::move(quit)),
      tray_(tray ? std::move(tray) : std::make_unique<SystemDesktopTray>(bus)),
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
    popover_ = std::make_unique<QuickControlsPopover>(ui, actions);
    popover_->onReleased = [this] { windowReleased(); };
    settingsWindow_->onReleased = [this] { windowReleased(); };

    TrayMenu::Actions menuActions;
    menuActions.openQuickControls = [this] { showQuickControls(); };
    menuActions.openSettings = actions.openSettings;
    menuActions.quit = actions.quit;
    trayMenu_ = std::make_unique<TrayMenu>(ui.context(), std::move(menuActions));
    if (bus.isConnected()) {
        menuExporter_ = std::make_unique<DBusMenuExporter>(*trayMenu_, bus);
        statusNotifier_ = std::make_unique<StatusNotifierItem>(
            bus, QString::fromLatin1(DBusMenuExporter::objectPath));
        QObject::connect(statusNotifier_.get(), &StatusNotifierItem::activated,
                         [this](QPoint position) { hostActivated(position); });
        QObject::connect(statusNotifier_.get(), &StatusNotifierItem::secondaryActivated,
                         [this](QPoint position) { hostActivated(position); });
        QObject::connect(statusNotifier_.get(), &StatusNotifierItem::contextMenuRequested,
                         [this](QPoint position) { hostMenuRequested(position); });
        QObject::connect(statusNotifier_.get(), &StatusNotifierItem::activationTokenProvided,
                         [this](const QString& token) { hostToken_ = token; });
    }
    paletteWatcher_ = std::make_unique<PaletteWatcher>([this] { scheduleStatusIconUpdate(); });
    applyTray();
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
    // The shortcuts are QML objects of the engine: they go with it.
    observers_.push_back(ui.releasing.subscribe([this] { menuShortcuts_.reset(); }));
}

StatusBarController::~StatusBarController() {
    *alive_ = false;
    // The icons' menus refer to the tray menu.
    xembedIcon_.reset();
    xembedMenu_.reset();
    statusNotifier_.reset();
    menuExporter_.reset();
}

void StatusBarController::applyTray() {
    const bool statusNotifier =
        tray_->available() && tray_->host() == TrayMark::Host::statusNotifier;
    // XEmbed is the X server's: Qt docks its icon there only on xcb. It is made only while no
    // StatusNotifierItem host is there, as Qt itself would otherwise serve it as one.
    const bool xembed = tray_->available() && !statusNotifier &&
                        QGuiApplication::platformName() == QLatin1String("xcb");
    if (!xembed) {
        xembedIcon_.reset();
        xembedMenu_.reset();
    } else if (!xembedIcon_) {
        createXembedIcon();
    }
    updateStatusIcon();
}

void StatusBarController::createXembedIcon() {
    xembedMenu_ = std::make_unique<QMenu>();
    QObject::connect(xembedMenu_.get(), &QMenu::aboutToShow, xembedMenu_.get(), [this] {
        xembedMenu_->clear();
        fillMenu(*xembedMenu_, trayMenu_->items(), *trayMenu_);
    });
    xembedIcon_ = std::make_unique<QSystemTrayIcon>();
    xembedIcon_->setContextMenu(xembedMenu_.get());
    QObject::connect(
        xembedIcon_.get(), &QSystemTrayIcon::activated,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick) {
                togglePopover(xembedIcon_->geometry());
            }
        });
    updateStatusIcon();
    xembedIcon_->show();
    // The tray places the icon a moment later; its panel is read once it is there.
    QTimer::singleShot(1500, xembedIcon_.get(), [this] { updateStatusIcon(); });
}

bool StatusBarController::hasTrayIcon() const {
    return tray_->available();
}

void StatusBarController::withoutTrayLogLine() const {
    Log::line(tray_->canMinimise()
                  ? "This desktop shows no tray icons: the settings window stays open (minimised "
                    "when closed) and holds a Quit button."
                  : "This desktop shows no tray icons: the settings window stays open (hidden "
                    "when closed; start Corvel again to bring it back) and holds a Quit button.");
}

void StatusBarController::followTray() {
    followsTray_ = true;
    trayShown_ = hasTrayIcon();
    if (trayShown_) return;
    withoutTrayLogLine();
    settingsWindow_->keepWithoutTray(quit_, tray_->canMinimise());
    presentSettingsWindow(std::nullopt);
}

void StatusBarController::trayChanged() {
    applyTray();
    const bool shown = hasTrayIcon();
    if (!followsTray_ || shown == trayShown_) return;
    trayShown_ = shown;
    if (shown) {
        Log::line("A tray has come up: closing the settings window hides it again.");
        settingsWindow_->keepWithoutTray(nullptr);
        return;
    }
    Log::line("The tray has gone: the settings window stays reachable and holds a Quit button.");
    closePopover();
    settingsWindow_->keepWithoutTray(quit_, tray_->canMinimise());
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
    const L10n& l10n = context.l10n;
    std::string status = state ? state->runtimeStatus() : l10n.text("Setup needed");
    // What stands in the way, rather than a bare "Setup needed", while the service cannot run.
    if (!state || (state->isEnabled.get() && !state->isEventTapRunning.get())) {
        const std::string problem =
            SetupReportText::firstProblem(context.permissions.setupReport.get(), context.l10n);
        if (!problem.empty()) status += " — " + problem;
    } else if (state->isEnabled.get()) {
        // Switched on, yet letting every event pass for the application in force: why.
        const auto& application = state->applicationInForce.get();
        const std::string name = application ? application->name : std::string();
        switch (state->pause()) {
            case AppState::Pause::none:
                break;
            case AppState::Pause::applicationOff:
                status = l10n.format("Paused for %@", {name});
                break;
            case AppState::Pause::fullScreen:
                status = l10n.format("Paused while %@ fills the screen", {name});
                break;
        }
    }
    return QStringLiteral("Corvel · ") + QString::fromStdString(status);
}

bool StatusBarController::iconAppearsDisabled() const {
    auto state = ui_.context().state.lock();
    return !state || !state->isEnabled.get() || state->pause() != AppState::Pause::none;
}

void StatusBarController::updateStatusIcon() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    TrayMark::Surroundings around;
    around.currentDesktop = desktop ? desktop : "";
    around.scheme = tray_->colourScheme();
    around.hostRecolours = tray_->hostRecolours();
    const QPalette palette = QGuiApplication::palette();
    const bool disabled = iconAppearsDisabled();
    if (statusNotifier_) {
        around.host = TrayMark::Host::statusNotifier;
        const TrayMark::Variant variant = TrayMark::choose(around, palette);
        statusNotifier_->setIcon(TrayMark::iconName(variant, disabled),
                                 TrayMark::pixmaps(variant, disabled));
        statusNotifier_->setToolTip(tooltip(), {});
    }
    if (xembedIcon_) {
        around.host = TrayMark::Host::xembed;
        around.announcedForeground = tray_->announcedForeground();
        if (!around.announcedForeground) {
            around.panelBackground = panelBackground(xembedIcon_->geometry());
        }
        xembedIcon_->setIcon(TrayMark::icon(TrayMark::choose(around, palette), disabled));
        xembedIcon_->setToolTip(tooltip());
    }
}

void StatusBarController::setPendingActivation(WindowActivation::Token token) {
    pendingActivation_ = std::move(token);
}

void StatusBarController::windowOpening() {
    // A release waiting for its moment is called off.
    ++releaseRound_;
    if (menuShortcuts_ || delegate_.expired()) return;
    menuShortcuts_ =
        ui_.create(QStringLiteral("MenuShortcuts.qml"),
                   {{QStringLiteral("commands"), QVariant::fromValue(menuCommands_.get())}});
}

void StatusBarController::windowReleased() {
    if (settingsWindow_->window() != nullptr || popover_->window() != nullptr) return;
    const unsigned round = ++releaseRound_;
    std::weak_ptr<bool> alive = alive_;
    ui_.context().services.runLoop.postAfter(engineKeptFor, [this, alive, round] {
        if (auto flag = alive.lock(); !flag || !*flag) return;
        if (round != releaseRound_ || settingsWindow_->window() != nullptr ||
            popover_->window() != nullptr) {
            return;
        }
        ui_.release();
    });
}

void StatusBarController::presentSettingsWindow(std::optional<SettingsTab> tab) {
    windowOpening();
    WindowActivation::Token token = std::move(pendingActivation_);
    pendingActivation_ = {};
    if (token.empty() && !hostToken_.isEmpty()) token.xdgActivation = std::exchange(hostToken_, {});
    settingsWindow_->present(tab, token);
}

void StatusBarController::showQuickControls() {
    openPopover(xembedIcon_ ? xembedIcon_->geometry() : QRect());
}

void StatusBarController::openPopover(const QRect& anchor) {
    windowOpening();
    WindowActivation::Token token;
    token.xdgActivation = std::exchange(hostToken_, {});
    popover_->show(anchor, token);
}

void StatusBarController::closePopover() {
    popover_->close();
}

void StatusBarController::togglePopover(const QRect& anchor) {
    if (popover_->isShown()) {
        closePopover();
        return;
    }
    // The click that took the focus from the popover (and so closed it) was meant to close it.
    if (popover_->closedByFocusLossJustNow()) return;
    openPopover(anchor);
}

QRect StatusBarController::anchorAt(const QPoint& position) {
    // Only where windows can be placed, and only a point on a screen: some hosts send (0, 0),
    // others a point within the icon rather than on the screen.
    if (!QuickControlsPopover::canPlaceWindows() || position.isNull()) return {};
    if (QGuiApplication::screenAt(position) == nullptr) return {};
    return QRect(position, QSize(1, 1));
}

void StatusBarController::hostActivated(const QPoint& position) {
    togglePopover(anchorAt(position));
}

void StatusBarController::hostMenuRequested(const QPoint& position) {
    // A host that asks for the menu instead of drawing ours: on an X server the program's own
    // menu opens at the click; elsewhere a menu cannot be placed, and the quick controls hold
    // the same commands.
    const QRect anchor = anchorAt(position);
    if (!anchor.isValid()) {
        togglePopover();
        return;
    }
    if (!xembedMenu_) {
        xembedMenu_ = std::make_unique<QMenu>();
        QObject::connect(xembedMenu_.get(), &QMenu::aboutToShow, xembedMenu_.get(), [this] {
            xembedMenu_->clear();
            fillMenu(*xembedMenu_, trayMenu_->items(), *trayMenu_);
        });
    }
    xembedMenu_->popup(position);
}

void StatusBarController::installMenuCommands(std::weak_ptr<AppDelegate> delegate) {
    delegate_ = delegate;
    menuCommands_->setDelegate(std::move(delegate));
    // With a window already open its shortcuts come at once; otherwise with the first window.
    if (settingsWindow_->window() != nullptr || popover_->window() != nullptr) windowOpening();
}

}  // namespace corvel
