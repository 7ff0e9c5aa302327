// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of one notch against the program itself: the same notch routed through the event
// tap on the simulated platform must post what the preview plots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "core/eventtap/EventTapWorld.h"
#include "core/scroll/GlidePreview.h"
#include "core/scroll/ScrollEngine.h"
#include "core/scroll/ScrollPlot.h"

namespace corvel {
namespace {

struct Feel {
    ScrollPreset preset;
    double strength;
    double smoothness;
    bool invert;
    int framesPerSecond;
};

void PrintTo(const Feel& f, std::ostream* out) {
    *out << "preset " << static_cast<int>(f.preset) << " strength " << f.strength << " smoothness "
         << f.smoothness << (f.invert ? " inverted" : "") << " at " << f.framesPerSecond << " Hz";
}

DeviceProfile profileOf(const Feel& feel) {
    DeviceProfile profile = DeviceProfile::defaults();
    profile.scrollPreset = feel.preset;
    profile.scrollPresetStrength = feel.strength;
    profile.smoothness = feel.smoothness;
    profile.invertScrollDirection = feel.invert;
    return profile;
}

// The motion of a plot: the pixels of each event that moved, in order.
std::vector<std::int64_t> steps(const ScrollPlot& plot) {
    std::vector<std::int64_t> pixels;
    for (const auto& sample : plot.samples()) {
        if (sample.vertical != 0) pixels.push_back(sample.vertical);
    }
    return pixels;
}

// The notch as the whole program glides it: through the router, on the simulated display link
// of a screen of the feel's rate.
ScrollPlot routed(const Feel& feel) {
    EventTapWorld world;
    world.platform.screens.setScreens({Screen{1u, Rect{{0, 0}, 1440, 900}, feel.framesPerSecond}});
    world.editProfile([&](DeviceProfile& p) { p = profileOf(feel); });
    Event notch;
    notch.type = EventType::scrollWheel;
    notch.location = {700, 400};
    notch.verticalScroll = {GlidePreview::notchLines,
                            Fixed16_16::fromWhole(GlidePreview::notchLines),
                            GlidePreview::notchLines * 10};
    const double start = world.platform.clock.mediaTime();
    world.platform.events.inject(notch);
    world.advance(GlidePreview::longestGlideSeconds);
    ScrollPlot plot;
    for (const auto& posted : world.takeTimedPosts())
        plot.record(posted.time - start, posted.event);
    return plot;
}

struct GlidePreviewFeels : ::testing::TestWithParam<Feel> {};

TEST_P(GlidePreviewFeels, PlotsWhatTheEngineQueuesAndPostsForOneNotch) {
    const Feel feel = GetParam();
    GlidePreview preview;
    preview.compute(profileOf(feel), feel.framesPerSecond);

    // The distance the engine queues for one line, in whole pixels as a glide hands them out.
    const double gain =
        ScrollEngine::presetFor(feel.preset).gainPixelsPerLine *
        std::clamp(feel.strength, ScrollEngine::minimumStrength, ScrollEngine::maximumStrength);
    const double queued = (feel.invert ? -1.0 : 1.0) * GlidePreview::notchLines * gain;
    EXPECT_EQ(preview.pixels(), static_cast<std::int64_t>(std::trunc(queued)));

    const ScrollPlot program = routed(feel);
    EXPECT_EQ(preview.pixels(), program.totalVertical());
    EXPECT_EQ(steps(preview.plot()), steps(program));
    // Both end on the frame the glide settles on; the display link shows a frame one refresh
    // after the timer would have fired it.
    EXPECT_NEAR(preview.settleSeconds(), program.samples().back().time,
                1.0 / feel.framesPerSecond + 1e-9);
    EXPECT_FALSE(preview.plot().overflowed());
}

INSTANTIATE_TEST_SUITE_P(EveryFeel, GlidePreviewFeels,
                         ::testing::Values(Feel{ScrollPreset::balanced, 1.0, 0.62, true, 60},
                                           Feel{ScrollPreset::aggressive, 1.0, 0.62, true, 60},
                                           Feel{ScrollPreset::extreme, 1.0, 0.62, true, 60},
                                           Feel{ScrollPreset::balanced, 0.5, 0.15, false, 144},
                                           Feel{ScrollPreset::aggressive, 1.37, 0.4, false, 120},
                                           Feel{ScrollPreset::extreme, 2.0, 1.0, true, 240},
                                           // Out of range, as the engine clamps it.
                                           Feel{ScrollPreset::extreme, 3.0, 1.0, false, 60}));

TEST(GlidePreviewTest, OneBalancedNotchIsTheGoldenGlide) {
    GlidePreview preview;
    preview.compute(profileOf({ScrollPreset::balanced, 1.0, 0.5, true, 60}), 60);
    const std::vector<std::int64_t> motion = steps(preview.plot());
    ASSERT_GE(motion.size(), 6u);
    EXPECT_EQ(std::vector<std::int64_t>(motion.begin(), motion.begin() + 6),
              (std::vector<std::int64_t>{3, 6, 8, 7, 5, 5}));
    EXPECT_EQ(preview.pixels(), 48);
    // It settles on the 32nd frame.
    EXPECT_DOUBLE_EQ(preview.settleSeconds(), 32.0 / 60.0);
    // Began, then momentum from 0.14 s, and the momentum's end on the settling frame.
    EXPECT_EQ(preview.plot().samples().front().phase, ScrollPhase::began);
    EXPECT_EQ(preview.plot().samples().back().momentum, MomentumPhase::end);
}

TEST(GlidePreviewTest, EachNotchStartsFromRestWhateverCameBefore) {
    GlidePreview preview;
    const DeviceProfile fluid = profileOf({ScrollPreset::extreme, 1.3, 0.8, true, 60});
    preview.compute(fluid, 60);
    const std::vector<ScrollPlot::Sample> first(preview.plot().samples().begin(),
                                                preview.plot().samples().end());
    // A reversal and another rate between: neither direction nor remainder carries over.
    preview.compute(profileOf({ScrollPreset::balanced, 0.7, 0.2, false, 60}), 144);
    EXPECT_EQ(preview.framesPerSecond(), 144);
    preview.compute(fluid, 60);
    ASSERT_EQ(preview.plot().samples().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(preview.plot().samples()[i].time, first[i].time);
        EXPECT_EQ(preview.plot().samples()[i].vertical, first[i].vertical);
    }
}

TEST(GlidePreviewTest, RatesOutsideWhatScreensReportAreBounded) {
    GlidePreview preview;
    preview.compute(DeviceProfile::defaults(), 0);
    EXPECT_EQ(preview.framesPerSecond(), GlidePreview::fewestFramesPerSecond);
    EXPECT_GT(preview.pixels(), 0);
    preview.compute(DeviceProfile::defaults(), 100000);
    EXPECT_EQ(preview.framesPerSecond(), GlidePreview::mostFramesPerSecond);
    EXPECT_FALSE(preview.plot().overflowed());
}

TEST(ScrollPlotTest, LayoutPutsTheZeroLineWhereTheValuesLeaveRoom) {
    ScrollPlot plot;
    plot.record(0.5, Event::pixelScroll(12, 0));
    plot.record(1.0, Event::pixelScroll(3, -4));
    plot.record(1.0, Event::mouse(EventType::mouseMoved, {}, 0));  // not a sample
    EXPECT_EQ(plot.samples().size(), 2u);
    EXPECT_EQ(plot.totalVertical(), 15);
    EXPECT_EQ(plot.largestStep(), 12);

    const ScrollPlot::Layout both = plot.layout(0.0, 0.2);
    EXPECT_DOUBLE_EQ(both.x(0.5), 0.5);
    EXPECT_DOUBLE_EQ(both.y(12), 0.0);
    EXPECT_DOUBLE_EQ(both.y(-4), 1.0);
    EXPECT_DOUBLE_EQ(both.y(0), 0.75);

    ScrollPlot down;
    down.record(0.0, Event::pixelScroll(-8, 0));
    // Every value negative: the zero line is the top; a fixed span keeps two plots' scale.
    EXPECT_DOUBLE_EQ(down.layout(0.0, 1.0).y(0), 0.0);
    EXPECT_DOUBLE_EQ(down.layout(0.0, 1.0, 16).y(-8), 0.5);

    ScrollPlot bounded = ScrollPlot::bounded(1);
    bounded.record(0.0, Event::pixelScroll(1, 0));
    bounded.record(0.1, Event::pixelScroll(1, 0));
    EXPECT_TRUE(bounded.overflowed());
    EXPECT_EQ(bounded.totalVertical(), 1);
}

}  // namespace
}  // namespace corvel
