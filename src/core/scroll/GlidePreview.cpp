// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scroll/GlidePreview.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/scroll/ScrollEngine.h"
#include "platform/Clock.h"
#include "platform/EventServices.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/Timer.h"
#include "platform/Workspace.h"

namespace corvel {

namespace {

// Time moves only when the preview moves it, from one frame to the next.
class VirtualClock final : public Clock {
  public:
    double mediaTime() const override { return now; }
    double absoluteTime() const override { return now; }
    void sleep(double seconds) override { now += seconds; }

    double now = 0.0;
};

// The frame clock's timer, made once and handed out again for every glide.
class FrameTimer final : public Timer {
  public:
    void invalidate() override { valid = false; }
    bool isValid() const override { return valid; }

    bool valid = false;
    double interval = 0.0;
    RunLoop::Task task;
};

// A glide schedules nothing but its frame timer; the rest of a run loop is never asked for.
class FrameRunLoop final : public RunLoop {
  public:
    FrameRunLoop() : timer_(std::make_shared<FrameTimer>()) {}

    void post(Task) override {}
    void postAfter(double, Task) override {}
    std::shared_ptr<Timer> scheduleTimer(double interval, bool, Mode, Task task) override {
        timer_->valid = true;
        timer_->interval = interval;
        timer_->task = std::move(task);
        return timer_;
    }

    FrameTimer& timer() { return *timer_; }

  private:
    std::shared_ptr<FrameTimer> timer_;
};

// One screen of the rate asked for, without display links: frames come from the timer.
class PreviewScreen final : public Screens {
  public:
    std::span<const Screen> screens() const override { return {&screen, 1}; }
    std::optional<Screen> mainScreen() const override { return screen; }
    std::optional<std::uint32_t> displayContaining(Point) const override { return screen.number; }
    bool displayLinksAvailable() const override { return false; }
    std::shared_ptr<DisplayLink> createDisplayLink(const Screen&,
                                                   std::shared_ptr<DisplayLinkTarget>) override {
        return nullptr;  // never asked: there are no display links
    }

    Screen screen{1u, Rect{{0, 0}, 1, 1}, 60};
};

// What the engine posts goes into the plot, at the clock's time.
class PlottingEvents final : public EventServices {
  public:
    PlottingEvents(const VirtualClock& clock, ScrollPlot& plot) : clock_(clock), plot_(plot) {}

    std::unique_ptr<EventTap> createSessionTap(EventMask, EventTapHandler&) override {
        return nullptr;
    }
    void post(const Event& event) override { plot_.record(clock_.now, event); }
    Point cursorLocation() const override { return {}; }
    bool isButtonDown(std::int64_t) const override { return false; }
    std::optional<EventSource> createEventSource(EventSourceState) override { return {}; }
    void holdKeys(double) override {}

  private:
    const VirtualClock& clock_;
    ScrollPlot& plot_;
};

// No other application: nothing comes to the front, nothing opens.
class NoWorkspace final : public Workspace {
  public:
    bool openLocation(std::string_view) override { return false; }
    bool openApplication(std::string_view) override { return false; }
    Status launchProcess(const std::string&, const std::vector<std::string>&) override {
        return Status::failure("A glide preview runs nothing");
    }
    Signal<>& applicationActivated() override { return activated_; }

  private:
    Signal<> activated_;
};

}  // namespace

struct GlidePreview::World {
    explicit World(ScrollPlot& plot) : events(clock, plot) {}

    VirtualClock clock;
    FrameRunLoop runLoop;
    PreviewScreen screens;
    PlottingEvents events;
    NoWorkspace workspace;
};

GlidePreview::GlidePreview()
    : plot_(ScrollPlot::bounded(capacity)),
      world_(std::make_unique<World>(plot_)),
      settings_(std::make_shared<RoutingState::Settings>()) {
    settings_->isEnabled = true;
    routing_ = std::make_shared<RoutingState>(settings_, RoutingState::Reports{});
    engine_ = ScrollEngine::create(routing_, {world_->clock, world_->runLoop, world_->screens,
                                              world_->events, world_->workspace});
}

// The engine goes first: its teardown may still post into the world.
GlidePreview::~GlidePreview() {
    engine_.reset();
}

void GlidePreview::compute(const DeviceProfile& profile, int framesPerSecond) {
    // From rest: no glide, no carried fraction, no direction from the last notch.
    engine_->cancelScrolling();
    plot_.clear();
    world_->clock.now = 0.0;
    framesPerSecond_ = std::clamp(framesPerSecond, fewestFramesPerSecond, mostFramesPerSecond);
    world_->screens.screen.maximumFramesPerSecond = framesPerSecond_;
    // The snapshot the engine reads is ours alone, and nothing reads it while it changes.
    settings_->activeProfile = profile;

    Event notch;
    notch.type = EventType::scrollWheel;
    notch.verticalScroll = {notchLines, Fixed16_16::fromWhole(notchLines), notchLines * 10};
    (void)engine_->processScrollEvent(notch);

    FrameTimer& timer = world_->runLoop.timer();
    for (long frame = 1; timer.valid; ++frame) {
        // Multiplied, not added up: frame n is exactly n intervals after the notch.
        const double at = static_cast<double>(frame) * timer.interval;
        if (at > longestGlideSeconds) {
            engine_->cancelScrolling();
            break;
        }
        world_->clock.now = at;
        timer.task();
    }
}

double GlidePreview::settleSeconds() const {
    return plot_.empty() ? 0.0 : plot_.samples().back().time;
}

}  // namespace corvel
