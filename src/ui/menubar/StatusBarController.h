// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QRect>

#include "app/StatusBarControlling.h"
#include "platform/Signal.h"
#include "ui/menubar/DesktopTray.h"
#include "ui/menubar/TrayMark.h"
#include "ui/menubar/WindowActivation.h"

class QMenu;
class QSystemTrayIcon;

namespace corvel {

class AppDelegate;
class DBusMenuExporter;
class MenuCommandsModel;
class QuickControlsPopover;
class SettingsWindowController;
class StatusNotifierItem;
class TrayMenu;
class UiEngine;

// Owns the tray icon, the quick-controls popover and the settings window. The icon is a
// StatusNotifierItem with its own menu (com.canonical.dbusmenu) wherever a StatusNotifierItem
// host is, and an XEmbed icon only on an X server without one; it follows the desktop's tray
// as hosts come and go. It shows the brand mark (fainter while the service is paused) in a
// form the panel keeps legible (TrayMark), with the service state as its tooltip; a click
// opens or closes the popover, and the context menu holds the quick controls' commands. Once
// the program has launched it follows the tray (followTray): without one the settings window
// is the program's only visible part. While neither window is open the interface holds no QML
// engine: it is built with the first window and released a few seconds after the last closes.
class StatusBarController : public StatusBarControlling {
  public:
    // How long a tray may be gone before the settings window comes back in its place.
    static constexpr double trayGoneGrace = 3.0;  // seconds
    // How long the QML engine is kept once no window is open: a window opened again soon
    // (the popover, then the settings it leads to) does not build it twice.
    static constexpr double engineKeptFor = 5.0;  // seconds

    // `quit` ends the program (the popover's quit button); `tray` tells of the desktop's tray
    // (the session's own when none is given); the StatusNotifierItem and its menu go on `bus`.
    StatusBarController(UiEngine& ui, std::function<void()> quit,
                        std::unique_ptr<DesktopTray> tray = nullptr,
                        QDBusConnection bus = QDBusConnection::sessionBus());
    ~StatusBarController() override;

    void presentSettingsWindow(std::optional<SettingsTab> tab) override;
    // Shows the popover beside the tray icon (under the pointer without one).
    void showQuickControls() override;
    void closePopover() override;
    // A click on the tray icon: closes the popover when it is shown, otherwise shows it next
    // to `anchor` (the icon, or the point clicked; empty: under the pointer).
    void togglePopover(const QRect& anchor = {});
    // What a later start of the program handed over with its reopen request: the next
    // presentation of the settings window brings it forward with it.
    void setPendingActivation(WindowActivation::Token token);

    // Makes the delegate's menu commands shortcuts of every window of the program.
    void installMenuCommands(std::weak_ptr<AppDelegate> delegate);

    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    QuickControlsPopover& popover() { return *popover_; }
    MenuCommandsModel& menuCommands() { return *menuCommands_; }
    TrayMenu& trayMenu() { return *trayMenu_; }
    // Null where there is no session bus.
    StatusNotifierItem* statusNotifierItem() const { return statusNotifier_.get(); }
    // Whether the desktop has a tray that shows the icon now.
    bool hasTrayIcon() const;
    // Whether the icon is docked in an XEmbed tray now.
    bool showsXembedIcon() const { return xembedIcon_ != nullptr; }
    // From now on the window stands in for a missing tray: without one it opens at once, says
    // the tray is missing, is minimised when closed (hidden where the window manager has no
    // minimising) and offers Quit. A tray that comes up later takes that role back (closing
    // hides the window again); if it goes, the banner returns, and a hidden window comes back
    // once the tray has stayed away for trayGoneGrace.
    void followTray();
    // "Corvel · " and the service state.
    QString tooltip() const;
    // Whether the icon is drawn as paused (the service is paused or the state is gone).
    bool iconAppearsDisabled() const;

  private:
    class PaletteWatcher;

    void applyTray();
    void createXembedIcon();
    void trayChanged();
    void updateStatusIcon();
    void scheduleStatusIconUpdate();
    void openPopover(const QRect& anchor);
    void hostActivated(const QPoint& position);
    void hostMenuRequested(const QPoint& position);
    // The anchor for a popover opened from a host's click at `position`.
    static QRect anchorAt(const QPoint& position);
    // A window opened: the engine stays, and the menu shortcuts come with it.
    void windowOpening();
    // A window's scene was released: with none left the engine goes a while later.
    void windowReleased();
    void withoutTrayLogLine() const;

    UiEngine& ui_;
    std::function<void()> quit_;
    std::unique_ptr<DesktopTray> tray_;
    bool followsTray_ = false;
    bool trayShown_ = true;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<QuickControlsPopover> popover_;
    std::unique_ptr<MenuCommandsModel> menuCommands_;
    std::weak_ptr<AppDelegate> delegate_;
    std::unique_ptr<QObject> menuShortcuts_;  // refers to menuCommands_
    std::unique_ptr<TrayMenu> trayMenu_;
    std::unique_ptr<DBusMenuExporter> menuExporter_;
    std::unique_ptr<StatusNotifierItem> statusNotifier_;
    std::unique_ptr<QMenu> xembedMenu_;
    std::unique_ptr<QSystemTrayIcon> xembedIcon_;
    std::unique_ptr<PaletteWatcher> paletteWatcher_;
    WindowActivation::Token pendingActivation_;
    // Lent by a StatusNotifierItem host for its next click.
    QString hostToken_;
    unsigned releaseRound_ = 0;
    std::vector<Subscription> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvel
