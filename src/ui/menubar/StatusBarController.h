#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include "app/StatusBarControlling.h"
#include "platform/Signal.h"

class QMenu;
class QSystemTrayIcon;

namespace corvel {

class SettingsWindowController;
class UiEngine;

// Owns the settings window and the tray icon. The tray icon shows the brand mark, greyed while
// the service is paused, with the service state as its tooltip. The quick-controls popover is
// not built yet: until it is, opening the quick controls (a click on the icon) brings the
// settings window forward, and the calls are counted.
class StatusBarController : public StatusBarControlling {
  public:
    // `quit` ends the program (the tray menu's last item).
    StatusBarController(UiEngine& ui, std::function<void()> quit);
    ~StatusBarController() override;

    void presentSettingsWindow(std::optional<SettingsTab> tab) override;
    void showQuickControls() override;
    void closePopover() override;

    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    // "Corvel · " and the service state.
    QString tooltip() const;
    // Whether the icon is drawn greyed (the service is paused or the state is gone).
    bool iconAppearsDisabled() const;

    int quickControlsRequests() const { return quickControlsRequests_; }
    int popoverCloseRequests() const { return popoverCloseRequests_; }

  private:
    void installTrayIcon();
    void updateStatusIcon();
    void scheduleStatusIconUpdate();

    UiEngine& ui_;
    std::function<void()> quit_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    std::unique_ptr<QMenu> trayMenu_;
    std::vector<Subscription> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int quickControlsRequests_ = 0;
    int popoverCloseRequests_ = 0;
};

}  // namespace corvel
