// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/DesktopActions.h"
#include "platform/EventServices.h"
#include "platform/Feedback.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

namespace corvel {

// The services the input path uses (the tap, its engines' timers and frame clock, posting).
// They live on the input loop: only code running there may call them.
struct InputServices {
    EventServices& events;
    Clock& clock;
    RunLoop& runLoop;
    Screens& screens;
    Accessibility& accessibility;
    Workspace& workspace;
    Feedback& feedback;
    DesktopActions& desktopActions;
};

// The loop the input path runs on, as the rest of the program sees it. On a desktop it is a
// thread of its own, so that nothing the interface, a file or the session bus does can hold
// up a mouse; on the simulated platform it is the main loop itself, and work handed across
// runs at once, in the caller, which keeps every run deterministic.
class InputLoop {
  public:
    using Task = std::function<void()>;

    virtual ~InputLoop() = default;

    virtual InputServices services() = 0;
    // Runs `task` on the input loop. Called from the main loop; never waits for the task.
    virtual void perform(Task task) = 0;
    // Runs `task` on the main loop. Called from the input loop; never waits, never blocks.
    virtual void performOnMain(Task task) = 0;
};

}  // namespace corvel
