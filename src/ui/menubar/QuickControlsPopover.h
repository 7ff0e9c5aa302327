#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QRect>

#include "ui/menubar/QuickControlsViewModel.h"

class QQuickWindow;

namespace corvel {

class UiEngine;

// The quick controls in a frameless window beside the tray icon. It is built on first show and
// then kept (its content redraws from the state); it closes when it loses the focus, like a
// transient popover.
class QuickControlsPopover {
  public:
    // After closing because the focus went elsewhere, a tray click this soon is the click that
    // took the focus: it must not open the popover again.
    static constexpr double reopenGrace = 0.3;  // seconds
    // Around the panel where windows are composed: the room its shadow is drawn in.
    static constexpr int shadowMargin = 14;  // pixels

    QuickControlsPopover(UiEngine& ui, QuickControlsViewModel::Actions actions);
    ~QuickControlsPopover();
    QuickControlsPopover(const QuickControlsPopover&) = delete;
    QuickControlsPopover& operator=(const QuickControlsPopover&) = delete;

    // Shows it next to `anchor` (the tray icon's geometry; empty: under the pointer) and makes
    // it the active window.
    void show(const QRect& anchor);
    void close();
    bool isShown() const;
    // Whether it closed on losing the focus less than `reopenGrace` ago.
    bool closedByFocusLossJustNow() const;

    QuickControlsViewModel& viewModel() { return *viewModel_; }
    // Null until first shown.
    QQuickWindow* window() const { return window_.get(); }

  private:
    void build();
    void place();
    void activeChanged();

    UiEngine& ui_;
    std::unique_ptr<QuickControlsViewModel> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
    QRect anchor_;
    QPoint pointer_;
    bool wasActive_ = false;
    std::optional<double> focusLossClosedAt_;  // absolute time
    QObject connections_;
};

}  // namespace corvel
