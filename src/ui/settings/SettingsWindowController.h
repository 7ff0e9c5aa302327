// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include "app/SettingsTab.h"
#include "ui/menubar/WindowActivation.h"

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
// or the program ends, and restored when it is built; a first window (or one whose screen has
// changed) fits the screen's free area, centred in it.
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

    // Opens or raises the window, with the token a launch or the tray lent for it; with a tab,
    // shows its page a moment later.
    void present(std::optional<SettingsTab> tab, const WindowActivation::Token& token = {});
    // For a desktop without a tray: the window is the program's only visible part, so it says
    // why and offers `quit`, and closing it minimises it where the window manager can
    // (`minimises`), else hides it as ever (the banner says how to bring it back). An empty
    // `quit` ends that (a tray has come up): closing hides the window again.
    void keepWithoutTray(std::function<void()> quit, bool minimises = true);
    // Runs once a closed window's scene has been released.
    std::function<void()> onReleased;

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
    // The window's frame (its content with `margins`, the window manager's decoration) for a
    // window that wants `frame`: never larger than `available`, and inside it, centred unless
    // it already lay wholly inside. An invalid `frame` asks for the default size.
    static QRect fittedFrame(QRect frame, const QRect& available, const QMargins& margins);

  private:
    void makeModels();
    void buildWindow();
    void placeWindow();
    // The smallest size the window manager lets the window be given.
    void setMinimumSize(const QSize& size);
    // Once the window manager has framed it: the frame inside the screen's free area.
    void fitToScreen();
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
    bool minimisesWithoutTray_ = true;
    QSize minimum_;
    // The window was minimised and has not been active since.
    bool minimisedAway_ = false;
    QObject context_;
};

}  // namespace corvel
