// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/EventServices.h"

namespace corvel::bench {

// Event services for benchmarks: keep the tap's callback for the benchmark to call and only
// count what is posted, so a measurement shows the program rather than the simulator's records.
class CountingEventServices : public EventServices {
  public:
    class Tap : public EventTap {
      public:
        void setEnabled(bool enabled) override { enabled_ = enabled; }
        bool isEnabled() const override { return enabled_; }

      private:
        bool enabled_ = true;
    };

    explicit CountingEventServices(Point cursor = {640, 360}) : cursor_(cursor) {}

    std::unique_ptr<EventTap> createSessionTap(EventMask, EventTapHandler& handler) override {
        callback = &handler;
        return std::make_unique<Tap>();
    }
    void post(const Event& event) override {
        ++posted;
        pixels += event.verticalScroll.pointDelta;
        benchmark::DoNotOptimize(event);
    }
    Point cursorLocation() const override { return cursor_; }
    bool isButtonDown(std::int64_t) const override { return false; }
    std::optional<EventSource> createEventSource(EventSourceState state) override {
        return EventSource{state};
    }
    void holdKeys(double) override {}

    EventTapHandler* callback = nullptr;
    std::uint64_t posted = 0;
    std::int64_t pixels = 0;

  private:
    Point cursor_;
};

}  // namespace corvel::bench
