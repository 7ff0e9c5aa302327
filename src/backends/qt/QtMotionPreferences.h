// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MotionPreferences.h"

using GSettings = struct _GSettings;

namespace corvel {

// The desktop's "reduce animation" setting where there is one: GNOME's interface setting
// "enable-animations" (read through GSettings, followed live). Elsewhere motion is never
// reduced.
class QtMotionPreferences : public MotionPreferences {
  public:
    QtMotionPreferences();
    ~QtMotionPreferences() override;
    QtMotionPreferences(const QtMotionPreferences&) = delete;
    QtMotionPreferences& operator=(const QtMotionPreferences&) = delete;

    bool reduceMotion() const override { return reduce_; }
    Signal<>& changed() override { return changed_; }

  private:
    void read();

    GSettings* settings_ = nullptr;
    unsigned long handler_ = 0;
    bool reduce_ = false;
    Signal<> changed_;
};

}  // namespace corvel
