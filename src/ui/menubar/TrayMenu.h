// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "app/SettingsTab.h"
#include "ui/ViewModel.h"

namespace corvel {

// The tray icon's own menu (the panel's context menu): the quick controls' commands as menu
// items. Opening the quick controls, the service switch, the three scroll feels as a group of
// which one is chosen, the reverse switch, the choice of mouse (a submenu of the listed mice and
// "Devices", or "Devices" alone while one profile is shared), the settings window and quitting.
// Its items are read from the state each time they are asked for, in the current language;
// `layoutChanged` follows every stored change that altered them. Each item keeps its id while it
// is listed (a mouse by its own id), so a click on a menu shown a moment ago still means what
// it showed.
class TrayMenu : public ViewModel {
    Q_OBJECT

  public:
    enum class Kind {
        action,
        checkmark,  // a switch: `checked` says whether it is on
        radio,      // one of a group, `checked` on the chosen one
        separator,
        label,  // a heading, never enabled
        submenu,
    };

    struct Item {
        int id = 0;
        Kind kind = Kind::action;
        QString label;
        bool enabled = true;
        bool checked = false;
        std::vector<Item> children;  // of a submenu

        bool operator==(const Item&) const = default;
    };

    struct Actions {
        std::function<void()> openQuickControls;
        // The settings window on a page (the popover gets out of the way first).
        std::function<void(SettingsTab)> openSettings;
        std::function<void()> quit;
    };

    // Fixed ids; a mouse gets one from firstMouseId on, kept for as long as the program runs.
    enum Id : int {
        root = 0,
        openQuickControls = 1,
        serviceSwitch = 2,
        scrollFeelHeading = 3,
        reverseSwitch = 4,
        devices = 5,
        mouseMenu = 6,
        settings = 7,
        quit = 8,
        firstPreset = 10,  // one per scroll preset, in declaration order
        firstSeparator = 50,
        firstMouse = 100,
    };

    TrayMenu(const UiContext& context, Actions actions, QObject* parent = nullptr);
    ~TrayMenu() override;

    // The top level, in order.
    std::vector<Item> items() const;
    // The item of that id at any depth; null when it is not listed now.
    static const Item* find(const std::vector<Item>& items, int id);
    // Runs the item's command: switches flip, a feel or a mouse is chosen. Answers whether the
    // id names an item that is listed and enabled now.
    bool activate(int id);

  Q_SIGNALS:
    void layoutChanged();

  protected:
    void stateDidChange() override;

  private:
    Item mouseItem() const;
    int mouseId(const std::string& deviceId) const;

    Actions actions_;
    std::vector<Item> shown_;
    // A mouse keeps its item's id for the whole run, even while unplugged.
    mutable std::map<std::string, int> mouseIds_;
};

}  // namespace corvel
