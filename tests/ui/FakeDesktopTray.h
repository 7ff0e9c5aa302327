// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "ui/menubar/DesktopTray.h"

namespace corvel::test {

// A desktop whose tray comes and goes, and whose colour scheme changes, when the test says.
class FakeDesktopTray : public DesktopTray {
  public:
    bool available() const override { return available_; }
    std::optional<TrayMark::Scheme> colourScheme() const override { return scheme_; }
    bool canMinimise() const override { return canMinimise_; }

    void setAvailable(bool available) {
        available_ = available;
        changed.emit();
    }
    void setScheme(std::optional<TrayMark::Scheme> scheme) {
        scheme_ = scheme;
        changed.emit();
    }

    // A window manager without minimising (a tiling compositor).
    bool canMinimise_ = true;

  private:
    bool available_ = true;
    std::optional<TrayMark::Scheme> scheme_;
};

}  // namespace corvel::test
