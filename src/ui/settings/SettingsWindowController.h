#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QRect>

#include "app/SettingsTab.h"

class QQuickWindow;

namespace corvel {

class SettingsNavigation;
struct SettingsPages;
class SettingsViewModel;
class UiEngine;

// The settings window. Its view models (the window's and each page's, SettingsPages) are made on
// the first request and kept for the controller's life: they hold the page shown and the scroll
// test's position. The window itself
// (its QML scene) is built when presented and released once closed, as a program that lives in
// the tray spends most of its life with the window closed; built again, it shows the same page
// and position. Later requests bring an open window forward. Its frame is saved when it is hidden
// or the program ends, and restored when it is built.
class SettingsWindowController {
  public:
    static constexpr std::string_view frameKey = "CorvelSettingsWindow";
    static constexpr int defaultWidth = 1040;
    static constexpr int defaultHeight = 780;
    static constexpr int minimumWidth = 880;
    static constexpr int minimumHeight = 640;
    // How long after presenting the requested page is selected.
    static constexpr double selectionDelay = 0.03;  // seconds

    explicit SettingsWindowController(UiEngine& ui);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Opens or raises the window; with a tab, shows its page a moment later.
    void present(std::optional<SettingsTab> tab);
    // For a desktop without a tray: the window is the program's only visible part, so closing
    // it minimises it, and it says why and offers `quit`. An empty `quit` ends that (a tray has
    // come up): closing hides the window again.
    void keepWithoutTray(std::function<void()> quit);

    // Null until presented, and again once the closed window has been released.
    QQuickWindow* window() const { return window_.get(); }
    // Whether the window is on screen (minimised included).
    bool isShown() const;
    // Null until first presented.
    SettingsViewModel* viewModel() const { return viewModel_.get(); }
    // The view model of every page (null until first presented).
    SettingsPages* pages() const { return pages_.get(); }

    // The stored frame "x y width height"; none when the text is not four whole numbers or the
    // size is below the minimum.
    static std::optional<QRect> parseFrame(std::string_view text);
    static std::string formatFrame(const QRect& frame);

  private:
    void makeModels();
    void buildWindow();
    void placeWindow();
    void saveFrame();
    // After a close: the scene goes, with what the engine and the allocator kept for it.
    void releaseWindow();

    UiEngine& ui_;
    // Before the window's view model, which refers to them.
    std::unique_ptr<SettingsPages> pages_;
    std::unique_ptr<SettingsViewModel> viewModel_;
    // Turns selection notifications posted from elsewhere into pages shown.
    std::unique_ptr<SettingsNavigation> navigation_;
    std::unique_ptr<QQuickWindow> window_;
    std::function<void()> quitWithoutTray_;
    QObject context_;
};

}  // namespace corvel
