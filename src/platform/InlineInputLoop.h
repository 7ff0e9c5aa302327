// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputLoop.h"

namespace corvel {

// The input loop of a platform with a single loop (the simulated one): the input services are
// the main loop's own, and work handed to either side runs at once, in the caller.
class InlineInputLoop final : public InputLoop {
  public:
    explicit InlineInputLoop(InputServices services) : services_(services) {}

    InputServices services() override { return services_; }
    void perform(Task task) override { task(); }
    void performOnMain(Task task) override { task(); }

  private:
    InputServices services_;
};

}  // namespace corvel
