// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Feedback.h"
#include "platform/InputLoop.h"

namespace corvel {

// Feedback asked for on the input loop, played by the main loop's feedback.
class RelayedFeedback final : public Feedback {
  public:
    RelayedFeedback(Feedback& main, InputLoop& loop) : main_(main), loop_(loop) {}

    void performHaptic(HapticPattern pattern, HapticTiming timing) override {
        loop_.performOnMain([this, pattern, timing] { main_.performHaptic(pattern, timing); });
    }
    void beep() override {
        loop_.performOnMain([this] { main_.beep(); });
    }

  private:
    Feedback& main_;
    InputLoop& loop_;
};

}  // namespace corvel
