#include "platform/qt/QtScreens.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "platform/RunLoop.h"
#include "platform/Timer.h"

namespace corvel {
namespace {

// A display link stand-in: a timer at the screen's refresh rate on the main loop.
class TimerDisplayLink : public DisplayLink, public std::enable_shared_from_this<TimerDisplayLink> {
  public:
    TimerDisplayLink(RunLoop& runLoop, int framesPerSecond,
                     std::shared_ptr<DisplayLinkTarget> target)
        : runLoop_(runLoop),
          interval_(1.0 / std::max(1, framesPerSecond)),
          target_(std::move(target)) {}

    void setPreferredFrameRateRange(FrameRateRange range) override { range_ = range; }
    FrameRateRange preferredFrameRateRange() const override { return range_; }
    void setPaused(bool paused) override {
        if (!valid_ || paused == paused_) return;
        paused_ = paused;
        if (paused) {
            if (timer_) timer_->invalidate();
            timer_.reset();
            return;
        }
        std::weak_ptr<TimerDisplayLink> weakSelf = weak_from_this();
        timer_ = runLoop_.scheduleTimer(interval_, true, RunLoop::Mode::commonModes, [weakSelf] {
            if (auto self = weakSelf.lock()) self->tick();
        });
    }
    bool isPaused() const override { return paused_; }
    void invalidate() override {
        setPaused(true);
        valid_ = false;
        target_.reset();
    }
    bool isValid() const override { return valid_; }
    double targetTimestamp() const override { return targetTimestamp_; }

  private:
    void tick() {
        if (!target_) return;
        targetTimestamp_ += interval_;
        auto target = target_;  // the target may invalidate this link
        target->advance(*this);
    }

    RunLoop& runLoop_;
    double interval_;
    std::shared_ptr<DisplayLinkTarget> target_;
    std::shared_ptr<Timer> timer_;
    FrameRateRange range_;
    double targetTimestamp_ = 0.0;
    bool paused_ = true;
    bool valid_ = true;
};

}  // namespace

QtScreens::QtScreens(RunLoop& runLoop) : runLoop_(runLoop) {
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, &context_, [this](QScreen* screen) {
        watch(screen);
        refresh();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, &context_, [this] { refresh(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &context_, [this] { refresh(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    refresh();
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { refresh(); });
    QObject::connect(screen, &QScreen::refreshRateChanged, &context_, [this] { refresh(); });
}

Screen QtScreens::describe(QScreen* screen) {
    auto [it, inserted] = numbers_.try_emplace(screen->name(), nextNumber_);
    if (inserted) ++nextNumber_;
    const QRect geometry = screen->geometry();
    Screen described;
    described.number = it->second;
    described.frame = Rect{{static_cast<double>(geometry.x()), static_cast<double>(geometry.y())},
                           static_cast<double>(geometry.width()),
                           static_cast<double>(geometry.height())};
    const long rate = std::lround(screen->refreshRate());
    described.maximumFramesPerSecond = rate > 0 ? static_cast<int>(rate) : 60;
    return described;
}

void QtScreens::refresh() {
    screens_.clear();
    mainIndex_.reset();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary) mainIndex_ = screens_.size();
        screens_.push_back(describe(screen));
    }
    changed_.emit();
}

std::optional<Screen> QtScreens::mainScreen() const {
    if (!mainIndex_) return std::nullopt;
    return screens_[*mainIndex_];
}

std::optional<std::uint32_t> QtScreens::displayContaining(Point location) const {
    for (const Screen& screen : screens_) {
        if (screen.frame.contains(location)) return screen.number;
    }
    return std::nullopt;
}

std::shared_ptr<DisplayLink> QtScreens::createDisplayLink(
    const Screen& screen, std::shared_ptr<DisplayLinkTarget> target) {
    return std::make_shared<TimerDisplayLink>(runLoop_, screen.maximumFramesPerSecond,
                                              std::move(target));
}

}  // namespace corvel
