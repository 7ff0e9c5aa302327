// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Event.h"

namespace corvel {

// The scroll events a glide posted, one sample each: when, how many pixels on each axis, and
// its phases. `corvel-replay --plot` keeps one for a whole recording; the Scrolling page and
// the quick controls keep one for a single notch (GlidePreview) and one for what the test list
// received. Both draw it through the same layout (`Layout`), so a chart means the same thing
// wherever it appears.
class ScrollPlot {
  public:
    struct Sample {
        double time;  // seconds, on the clock the events were posted by
        std::int64_t vertical;
        std::int64_t horizontal;
        ScrollPhase phase = ScrollPhase::none;
        MomentumPhase momentum = MomentumPhase::none;
    };

    // Where a chart puts a sample: time from left (0) to right (1), pixels from top (0) to
    // bottom (1), the zero line where the values' range puts it (at the bottom when every
    // value is positive, at the top when every one is negative, in between otherwise).
    struct Layout {
        double startTime;
        double endTime;
        double lowest;   // pixels, at most 0
        double highest;  // pixels, at least 0
        double x(double time) const;
        double y(double pixels) const;
        // The range of values shown, lowest to highest: at least one pixel either way.
        double span() const { return highest - lowest; }
        // Room for both: two plots drawn on one chart, at one scale.
        Layout unitedWith(const Layout& other) const;
    };

    // Grows without a bound (a recording of any length).
    ScrollPlot() = default;
    // Holds at most `capacity` samples, all reserved now: recording never allocates, and what
    // comes once it is full is not kept (`overflowed` says so).
    static ScrollPlot bounded(std::size_t capacity);

    // Keeps a posted scroll event at `time`; any other event is not a sample.
    void record(double time, const Event& event);
    // Forgets every sample; the reserved room stays.
    void clear();

    std::span<const Sample> samples() const { return samples_; }
    bool empty() const { return samples_.empty(); }
    bool overflowed() const { return overflowed_; }
    // The pixels of every sample added up, per axis.
    std::int64_t totalVertical() const { return totalVertical_; }
    std::int64_t totalHorizontal() const { return totalHorizontal_; }
    // The largest pixels of one sample, either sign, on either axis (0 when empty).
    std::int64_t largestStep() const;

    // From `startTime` to the last sample (at least `minimumSeconds` long), over the values
    // of both axes. With `fixedSpan` > 0 the values' range is at least that many pixels from
    // the zero line, so two plots drawn with the same span share their scale.
    Layout layout(double startTime, double minimumSeconds, double fixedSpan = 0) const;

  private:
    std::vector<Sample> samples_;
    bool bounded_ = false;
    bool overflowed_ = false;
    std::int64_t totalVertical_ = 0;
    std::int64_t totalHorizontal_ = 0;
};

}  // namespace corvel
