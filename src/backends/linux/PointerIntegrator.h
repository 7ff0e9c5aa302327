// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Point.h"
#include "platform/Screens.h"

namespace corvel {

// The pointer position as the program sees it where the system offers no global one (on
// Wayland no client may ask): relative motion added up from the first screen's centre and kept
// on the screens. Motion that would leave every screen stops at the nearest screen's edge.
// The compositor's pointer acceleration is not known here, so the position follows the device
// units; it places the scroll session and no more.
class PointerIntegrator {
  public:
    explicit PointerIntegrator(const Screens& screens);

    Point location() const;
    Point move(int dx, int dy);

  private:
    Point clamped(Point p) const;

    const Screens& screens_;
    mutable bool placed_ = false;
    mutable Point location_;
};

}  // namespace corvel
