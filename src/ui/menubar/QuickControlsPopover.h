// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/TrackedApplication.h"
#include "ui/menubar/QuickControlsViewModel.h"
#include "ui/menubar/WindowActivation.h"

class QQuickItem;
class QQuickWindow;

namespace corvel {

class UiEngine;

// The quick controls in a window of their own, "Corvel quick controls", of a fixed size (a
// tiling compositor floats a window whose smallest and largest size are the same) and with an
// app id of their own. Where the program may place its windows (X11, XWayland) it sits beside
// the tray icon; on Wayland the compositor places it. It closes on Escape and when it loses the
// focus, like a transient popover. Its scene is built on each show and released once it is
// closed; the view model stays.
class QuickControlsPopover {
  public:
    // After closing because the focus went elsewhere, a tray click this soon is the click that
    // took the focus: it must not open the popover again.
    static constexpr double reopenGrace = 0.3;  // seconds
    // How long the focus may be gone before the popover closes: a keyboard that comes or goes
    // (an on-screen or a remote one) takes the focus away and gives it straight back.
    static constexpr double focusLossDelay = 0.15;  // seconds
    // Around the panel where windows are composed: the room its shadow is drawn in.
    static constexpr int shadowMargin = 14;  // pixels
    // The desktop entry whose icon and name a compositor shows for the window.
    static constexpr std::string_view appId = TrackedApplication::quickControlsID;

    QuickControlsPopover(UiEngine& ui, QuickControlsViewModel::Actions actions);
    ~QuickControlsPopover();
    QuickControlsPopover(const QuickControlsPopover&) = delete;
    QuickControlsPopover& operator=(const QuickControlsPopover&) = delete;

    // Shows it next to `anchor` (the tray icon's geometry, or the point the host clicked; empty:
    // under the pointer) and makes it the active window, with the token the host lent.
    void show(const QRect& anchor, const WindowActivation::Token& token = {});
    void close();
    bool isShown() const;
    // Whether it closed on losing the focus less than `reopenGrace` ago.
    bool closedByFocusLossJustNow() const;

    QuickControlsViewModel& viewModel() { return *viewModel_; }
    // Null until shown, and again once the closed window has been released.
    QQuickWindow* window() const { return window_.get(); }
    // Runs once a closed window's scene has been released.
    std::function<void()> onReleased;

    // Whether this session lets the program place its own windows (X11 and XWayland do,
    // Wayland does not).
    static bool canPlaceWindows();
    // Its WM_CLASS instance on an X server.
    static constexpr const char* x11Instance = TrackedApplication::quickControlsID.data();

  private:
    void build();
    void place();
    void fixSize();
    void activeChanged();
    void releaseWindow();

    UiEngine& ui_;
    std::unique_ptr<QuickControlsViewModel> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* content_ = nullptr;  // in window_
    QRect anchor_;
    QPoint pointer_;
    bool wasActive_ = false;
    std::optional<double> focusLossClosedAt_;  // absolute time
    // Counts the times the focus went, so that only the latest loss may close the popover.
    unsigned focusLosses_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QObject connections_;
};

}  // namespace corvel
