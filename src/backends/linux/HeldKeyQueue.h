// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/RunLoop.h"

namespace corvel {

// Keyboard events held back by a key's hold (EventServices::holdKeys), in order, each pause
// after a hold among them, so that two shortcuts in a row keep their own holds. The wait is
// the run loop's: the mice are read meanwhile.
class HeldKeyQueue {
  public:
    using Write = std::function<void(std::span<const input_event>)>;

    // `write` sends events on the keyboard.
    HeldKeyQueue(RunLoop& runLoop, Write write);
    HeldKeyQueue(const HeldKeyQueue&) = delete;
    HeldKeyQueue& operator=(const HeldKeyQueue&) = delete;

    // Later events wait `seconds` after those before.
    void hold(double seconds);
    // Sent now, unless a hold is under way: then they wait their turn.
    void write(std::span<const input_event> events);
    // Everything waiting goes out now, pauses and all (the keyboard is about to go, or the
    // process to stop).
    void flush();
    // Everything waiting is forgotten (the keyboard went: its keys would reach whoever has the
    // seat now).
    void drop();

  private:
    // An entry with a pause carries no event.
    struct HeldKey {
        input_event event;
        double pause;  // seconds
    };

    void pause(double seconds);
    void resume();

    RunLoop& runLoop_;
    Write write_;
    std::shared_ptr<HeldKeyQueue*> self_;
    std::vector<HeldKey> held_;
    bool paused_ = false;
    std::uint64_t pauseGeneration_ = 0;
};

}  // namespace corvel
