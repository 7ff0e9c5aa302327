// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariantMap>

#include "backends/session/DesktopIntegration.h"
#include "backends/session/SessionBusService.h"

namespace corvel {

// A desktop integration that runs inside the desktop's own process (a KWin script, a GNOME
// Shell extension) and reports to Corvel's bus service, which hands over only what that
// process sent.
class BusIntegration : public DesktopIntegration {
  public:
    virtual SessionBusService::Reporter reporter() const = 0;
    virtual void reported(const QVariantMap& report) = 0;

    // The window a report describes; none for "none", or for a window that named nothing.
    // Texts are cut to a sane length, a pid that is no number is dropped.
    static std::optional<WindowIdentity> windowOf(const QVariantMap& report);
};

}  // namespace corvel
