// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

class DisplayLink;

// Receives the frames of a display link. The link keeps its target alive until invalidated, so a
// target should refer back to its owner weakly.
class DisplayLinkTarget {
  public:
    virtual ~DisplayLinkTarget() = default;
    virtual void advance(DisplayLink& link) = 0;
};

// Frames per second a link asks the display for.
struct FrameRateRange {
    double minimum = 0.0;
    double maximum = 0.0;
    double preferred = 0.0;

    bool operator==(const FrameRateRange&) const = default;
};

// A per-frame callback synchronised with one screen's refresh, firing on the main run loop in
// common modes while unpaused. A paused link costs nothing; an invalidated link never fires again
// and has released its target.
class DisplayLink {
  public:
    virtual ~DisplayLink() = default;

    virtual void setPreferredFrameRateRange(FrameRateRange range) = 0;
    virtual FrameRateRange preferredFrameRateRange() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // Media-clock seconds at which the frame now being prepared will be shown.
    virtual double targetTimestamp() const = 0;
};

}  // namespace corvel
