// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/FrameRouter.h"
#include "backends/linux/GrabbedMouse.h"
#include "backends/linux/StallPolicy.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"

namespace corvel {

// The mice under the tap, on the input loop. Each one's grab follows what the tap wants
// (settle); what it sends is read batch by batch and handed to the router (drain); it goes
// when it is unplugged or taken back (vanish), and is destroyed on a later turn, never inside
// its own descriptor's callback or while a mouse is being read. The stall supervisor watches
// the grabbed ones, and hears before each batch whether it let go of them meanwhile.
class TappedMice {
  public:
    // `wanted`: whether the tap wants the mice grabbed now. `now`: the clock the mice stamp
    // their events with. `busyChanged`: whether any mouse is held by another program now.
    TappedMice(RunLoop& runLoop, DescriptorWatcher& watcher, FrameRouter& router,
               StallPolicy& stalls, std::function<bool()> wanted, std::function<double()> now,
               std::function<void(bool)> busyChanged);
    TappedMice(const TappedMice&) = delete;
    TappedMice& operator=(const TappedMice&) = delete;

    // Takes the mouse in: watched, and grabbed when the tap wants it.
    void add(std::unique_ptr<GrabbedMouse> mouse);
    // A mouse of that node is here and not gone.
    bool holds(const std::string& syspath) const;
    std::size_t count() const { return mice_.size(); }
    std::size_t grabbedCount() const;
    // The mice another program holds now, by name (the node's when it has none).
    std::vector<std::string> busyNames() const;
    // Whether a mouse is being read now (a mouse must not be destroyed meanwhile).
    bool reading() const { return readingDepth_ > 0; }

    // Unplugged, or every mouse gone at once (access withdrawn).
    void vanish(const std::string& syspath);
    void vanishAll();
    // The broker took the node's mouse back: as unplugged, and said.
    void takenBack(const std::string& syspath);

    // The tap is gone: each mouse passes on what it sent while grabbed, is let go of, and is
    // destroyed (each copy releasing what it holds).
    void letGoOfAll();
    // The process is about to be stopped: the same, but the mice stay, nothing pressed on
    // their copies. Taken again by resume() once nothing is down.
    void suspend();
    void resume() { drainAll(); }
    // Reads every mouse until it would block, hearing first of a stall.
    void drainAll();
    // Asks again for the mice another program held.
    void retryBusy();

    bool isButtonDown(std::int64_t buttonNumber) const;
    // The copy posted events leave through: the mouse in use, else any.
    GrabbedMouse* posting() const;

  private:
    void settle(GrabbedMouse& mouse);
    void vanish(GrabbedMouse& mouse);
    void drain(GrabbedMouse& mouse);
    void readAvailable(GrabbedMouse& mouse);
    void handleTrip();
    void grabsChanged();
    void scheduleSweep();
    void sweep();

    RunLoop& runLoop_;
    DescriptorWatcher& watcher_;
    FrameRouter& router_;
    StallPolicy& stalls_;
    std::function<bool()> wanted_;
    std::function<double()> now_;
    std::function<void(bool)> busyChanged_;
    std::shared_ptr<TappedMice*> self_;
    std::vector<std::unique_ptr<GrabbedMouse>> mice_;
    bool sweepScheduled_ = false;
    int readingDepth_ = 0;  // inside readAvailable: mice must not go away
};

}  // namespace corvel
