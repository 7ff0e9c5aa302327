// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/ScrollPlot.h"

#include <algorithm>
#include <cstdlib>

namespace corvel {

// Not clamped: a time before the start comes out negative. A layout of zero length puts every time
// at the left edge instead of dividing by zero.
double ScrollPlot::Layout::x(double time) const {
    const double length = endTime - startTime;
    return length > 0 ? (time - startTime) / length : 0.0;
}

// Measured down from the highest value: in a range of -20 to 60, zero lands at 60 / 80 = 0.75.
double ScrollPlot::Layout::y(double pixels) const {
    return (highest - pixels) / span();
}

ScrollPlot::Layout ScrollPlot::Layout::unitedWith(const Layout& other) const {
    return {std::min(startTime, other.startTime), std::max(endTime, other.endTime),
            std::min(lowest, other.lowest), std::max(highest, other.highest)};
}

ScrollPlot ScrollPlot::bounded(std::size_t capacity) {
    ScrollPlot plot;
    plot.samples_.reserve(capacity);
    plot.bounded_ = true;
    return plot;
}

void ScrollPlot::record(double time, const Event& event) {
    if (event.type != EventType::scrollWheel) return;
    if (bounded_ && samples_.size() == samples_.capacity()) {
        // A dropped event skips the totals too, so they stay the sums of the samples kept.
        overflowed_ = true;
        return;
    }
    const std::int64_t vertical = event.verticalScroll.pointDelta;
    const std::int64_t horizontal = event.horizontalScroll.pointDelta;
    samples_.push_back({time, vertical, horizontal, event.scrollPhase, event.momentumPhase});
    totalVertical_ += vertical;
    totalHorizontal_ += horizontal;
}

void ScrollPlot::clear() {
    // Leaves the vector's capacity alone, which `record` reads as the limit of a bounded plot.
    samples_.clear();
    overflowed_ = false;
    totalVertical_ = 0;
    totalHorizontal_ = 0;
}

std::int64_t ScrollPlot::largestStep() const {
    std::int64_t largest = 0;
    for (const Sample& s : samples_)
        largest = std::max({largest, std::abs(s.vertical), std::abs(s.horizontal)});
    return largest;
}

ScrollPlot::Layout ScrollPlot::layout(double startTime, double minimumSeconds,
                                      double fixedSpan) const {
    // Both bounds start at zero, so the zero line is always within the range.
    Layout layout{startTime, startTime + minimumSeconds, 0.0, 0.0};
    for (const Sample& s : samples_) {
        layout.endTime = std::max(layout.endTime, s.time);
        for (const double v :
             {static_cast<double>(s.vertical), static_cast<double>(s.horizontal)}) {
            layout.lowest = std::min(layout.lowest, v);
            layout.highest = std::max(layout.highest, v);
        }
    }
    const bool negative = layout.lowest < 0;
    // With no samples, or only zeros, the range still opens upwards, so `span` is never zero and
    // `y` can divide by it.
    const bool positive = layout.highest > 0 || !negative;
    const double least = std::max(fixedSpan, 1.0);
    // Only sides in use are widened: with a fixed span of 40, values from -10 to 25 give -40 to
    // 40, but 0 to 25 gives 0 to 40.
    if (positive) layout.highest = std::max(layout.highest, least);
    if (negative) layout.lowest = std::min(layout.lowest, -least);
    return layout;
}

}  // namespace corvel
