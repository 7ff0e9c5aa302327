#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QColor>
#include <QObject>
#include <QPalette>

#include "app/StatusBarControlling.h"
#include "platform/Signal.h"
#include "ui/menubar/DesktopTray.h"
#include "ui/menubar/TrayMark.h"

class QSystemTrayIcon;

namespace corvel {

class AppDelegate;
class MenuCommandsModel;
class QuickControlsPopover;
class SettingsWindowController;
class UiEngine;

// Owns the tray icon, the quick-controls popover and the settings window. The icon shows the
// brand mark (greyed while the service is paused), drawn to show on the panel's colour
// (TrayMark), with the service state as its tooltip; a left or a right click opens or closes
// the popover. Once the program has launched it follows the tray (followTray): without one the
// settings window is the program's only visible part.
class StatusBarController : public StatusBarControlling {
  public:
    // How long a tray may be gone before the settings window comes back in its place.
    static constexpr double trayGoneGrace = 3.0;  // seconds

    // `quit` ends the program (the popover's quit button); `tray` tells of the desktop's tray
    // (the session's own when none is given).
    StatusBarController(UiEngine& ui, std::function<void()> quit,
                        std::unique_ptr<DesktopTray> tray = nullptr);
    ~StatusBarController() override;

    void presentSettingsWindow(std::optional<SettingsTab> tab) override;
    // Shows the popover beside the tray icon (under the pointer without one).
    void showQuickControls() override;
    void closePopover() override;
    // A click on the tray icon: closes the popover when it is shown, otherwise shows it.
    void togglePopover();

    // Makes the delegate's menu commands shortcuts of every window of the program.
    void installMenuCommands(std::weak_ptr<AppDelegate> delegate);

    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    QuickControlsPopover& popover() { return *popover_; }
    MenuCommandsModel& menuCommands() { return *menuCommands_; }
    // Whether the desktop has a tray that shows the icon now.
    bool hasTrayIcon() const;
    // From now on the window stands in for a missing tray: without one it opens at once, says
    // the tray is missing, minimises when closed and offers Quit. A tray that comes up later
    // takes that role back (closing hides the window again); if it goes, the banner returns, and
    // a hidden window comes back once the tray has stayed away for trayGoneGrace.
    void followTray();
    // "Corvel · " and the service state.
    QString tooltip() const;
    // Whether the icon is drawn greyed (the service is paused or the state is gone).
    bool iconAppearsDisabled() const;

  private:
    class PaletteWatcher;

    void installTrayIcon();
    void showTrayIcon();
    void trayChanged();
    void updateStatusIcon();
    void scheduleStatusIconUpdate();

    UiEngine& ui_;
    std::function<void()> quit_;
    std::unique_ptr<DesktopTray> tray_;
    bool followsTray_ = false;
    bool trayShown_ = true;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<QuickControlsPopover> popover_;
    std::unique_ptr<MenuCommandsModel> menuCommands_;
    std::unique_ptr<QObject> menuShortcuts_;  // refers to menuCommands_
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    TrayMark::Host trayHost_ = TrayMark::Host::xembed;
    std::unique_ptr<PaletteWatcher> paletteWatcher_;
    std::vector<Subscription> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvel
