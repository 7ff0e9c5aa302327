// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/routing/RoutingState.h"
#include "core/scroll/ScrollPlot.h"
#include "models/DeviceProfile.h"

namespace corvel {

class ScrollEngine;

// What one wheel notch does with a profile, before the user scrolls: the scroll engine itself
// glides one notch from rest on a virtual clock of its own, frame by frame at a screen's rate,
// and what it posts becomes a ScrollPlot. No second model of the glide: a change to the
// engine's physics, pacing or phases shows here as it shows in every application.
//
// Nothing reaches the system. The engine's services are the preview's own: its clock stands
// still between frames, its one screen has the rate asked for and no display link, so the frame
// clock runs on a timer that the preview fires itself as fast as it can, and its posted events
// go into the plot. Computing a notch allocates nothing per frame (the plot's room is reserved
// once); starting the glide's frame timer is the one allocation of a notch.
//
// One thread (the interface's); the engine it holds is its own, never the router's.
class GlidePreview {
  public:
    // Samples kept. Only frames that move post an event, each of a pixel at least, and a notch
    // moves 178 pixels at most (the farthest feel at twice the distance), whatever the rate.
    static constexpr std::size_t capacity = 512;
    // A glide still moving after this long is cut off there (none does: the slowest settles
    // in about 1.5 s).
    static constexpr double longestGlideSeconds = 5.0;
    // The frame rates a screen may report, the lowest as the engine's frame clock raises it.
    static constexpr int fewestFramesPerSecond = 30;
    static constexpr int mostFramesPerSecond = 1000;
    // The wheel delta of the notch: one line toward the user, as reading on.
    static constexpr std::int64_t notchLines = -1;

    GlidePreview();
    ~GlidePreview();
    GlidePreview(const GlidePreview&) = delete;
    GlidePreview& operator=(const GlidePreview&) = delete;

    // Glides one notch with `profile` (its preset, strength, smoothness and direction) from
    // rest at `framesPerSecond`, replacing the last plot.
    void compute(const DeviceProfile& profile, int framesPerSecond);

    // What was posted, the notch at time 0: its motion, then its closing event.
    const ScrollPlot& plot() const { return plot_; }
    // The pixels the notch moved, signed as posted.
    std::int64_t pixels() const { return plot_.totalVertical(); }
    // From the notch to the glide's closing event (the frame it settled on).
    double settleSeconds() const;
    // The rate of the last computation, as the engine's frame clock used it.
    int framesPerSecond() const { return framesPerSecond_; }

  private:
    struct World;

    ScrollPlot plot_;
    std::unique_ptr<World> world_;
    std::shared_ptr<RoutingState::Settings> settings_;
    std::shared_ptr<RoutingState> routing_;
    std::shared_ptr<ScrollEngine> engine_;
    int framesPerSecond_ = 60;
};

}  // namespace corvel
