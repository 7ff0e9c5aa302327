// SPDX-License-Identifier: GPL-3.0-or-later
// What applications receive of Corvel's glides: the clone's output, read by the real libinput
// as the compositor (or X11's libinput driver) reads it. The glides are made on virtual time by
// the whole router on the Linux services; only their replay into libinput runs on the real
// clock, at the frames' own pace, because libinput's wheel timers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "LibinputReader.h"
#include "LinuxWorld.h"
#include "backends/linux/HiResScrollEncoder.h"
#include "models/ScrollPreset.h"

namespace corvel::test {
namespace {

constexpr double unitsPerPixel = 120.0 / HiResScrollEncoder::defaultPixelsPerNotch;
// A step of virtual time: fine enough that each frame is written at its own time.
constexpr double step = 0.001;

// One notch of the mouse's wheel: +1 away from the user, -1 towards.
struct Notch {
    double at;  // seconds after the first
    int lines;
};

struct Case {
    const char* name;
    ScrollPreset preset;
    std::vector<Notch> notches;
};

// What a glide left on the clone, and what the engine meant by it.
struct CloneOutput {
    MouseSpec capabilities;
    std::vector<TimedFrame> frames;
    // For each notch, the first frame written after it.
    std::vector<std::size_t> firstFrameOf;
    // The engine's frames in whole units, as its pixels convert with nothing shaped.
    std::vector<std::int64_t> engineUnits;
};

// The whole router on mocked devices with the scroll profile of the case; virtual time moves
// the mouse's clock and the run loop together, so that the back end sees each frame's time.
CloneOutput glide(const Case& c) {
    RoutedLinuxWorld w;
    const char* name = "Test Wheel Mouse";
    auto mouse = w.addMouse({.rels = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES}});
    w.startRouting();
    DeviceProfile profile = w.state->getActiveProfile();
    profile.scrollPreset = c.preset;
    profile.invertScrollDirection = false;
    w.state->updateProfile(profile, "");

    CloneOutput out;
    std::size_t written = 0;
    std::size_t posted = 0;
    double carry = 0.0;
    auto collect = [&](double now) {
        for (; posted < w.spy->posts.size(); ++posted) {
            carry +=
                static_cast<double>(w.spy->posts[posted].verticalScroll.pointDelta) * unitsPerPixel;
            const double whole = std::trunc(carry);
            carry -= whole;
            if (whole != 0) out.engineUnits.push_back(static_cast<std::int64_t>(whole));
        }
        const std::vector<RawEvent> events = w.cloneEvents(name);
        TimedFrame frame{now, {}};
        for (; written < events.size(); ++written) {
            if (events[written].type == EV_SYN) {
                out.frames.push_back(frame);
                frame.events.clear();
            } else {
                frame.events.push_back(events[written]);
            }
        }
    };
    const double end = c.notches.back().at + 2.0;
    std::size_t next = 0;
    for (double t = 0.0; t < end; t += step) {
        if (next < c.notches.size() && c.notches[next].at <= t + step / 2) {
            const int lines = c.notches[next].lines;
            mouse.node->send({{EV_REL, REL_WHEEL, lines}, {EV_REL, REL_WHEEL_HI_RES, 120 * lines}});
            w.pump();
            out.firstFrameOf.push_back(out.frames.size());
            ++next;
        }
        w.input.clock().advance(step);
        w.platform.runLoop.advanceBy(step);
        collect(w.input.clock().now());
    }
    const FakeUinput::Device clone = w.input.uinput().device(name);
    out.capabilities.name = clone.name;
    out.capabilities.busType = clone.id.bustype;
    out.capabilities.vendor = clone.id.vendor;
    out.capabilities.product = clone.id.product;
    out.capabilities.keys.clear();
    for (std::size_t code = 0; code < clone.keys.size(); ++code) {
        if (clone.keys[code]) out.capabilities.keys.push_back(static_cast<std::uint16_t>(code));
    }
    out.capabilities.rels.clear();
    for (std::size_t code = 0; code < clone.rels.size(); ++code) {
        if (clone.rels[code]) out.capabilities.rels.push_back(static_cast<std::uint16_t>(code));
    }
    return out;
}

// The figures of one case, in libinput's terms.
struct Figures {
    std::vector<int> framesToFirstEvent;      // per notch that starts a glide from rest or reverses
    std::vector<double> secondsToFirstEvent;  // from that notch's first frame
    std::int64_t largestUnits = 0;            // the largest single scroll-wheel event
    std::int64_t engineLargest = 0;           // the engine's largest frame, units
    std::int64_t bound = 0;                   // max(60, the engine's largest frame)
    std::int64_t libinputTotal = 0;           // units, libinput's signs
    std::int64_t engineTotal = 0;             // units, libinput's signs
    std::int64_t legacySteps = 0;             // whole steps of the legacy axis events
};

Figures figuresOf(const Case& c, const CloneOutput& clone, const std::vector<LibinputScroll>& seen,
                  const std::vector<double>& writtenAt) {
    Figures f;
    for (const std::int64_t units : clone.engineUnits) {
        f.engineTotal -= units;  // libinput counts down as positive
        f.engineLargest = std::max(f.engineLargest, std::abs(units));
    }
    f.bound = std::max<std::int64_t>(f.engineLargest, 60);
    for (const LibinputScroll& s : seen) {
        if (s.kind == LibinputScroll::Kind::legacyAxis) {
            f.legacySteps += std::llround(s.vertical);
            continue;
        }
        const std::int64_t units = std::llround(s.vertical);
        f.libinputTotal += units;
        f.largestUnits = std::max(f.largestUnits, std::abs(units));
    }
    // A glide starts from rest with the first notch, after the clone's wheel was still for
    // libinput's 0.5 s, and at every reversal.
    for (std::size_t i = 0; i < c.notches.size(); ++i) {
        const std::size_t first = clone.firstFrameOf[i];
        const bool starts = i == 0 || c.notches[i].lines * c.notches[i - 1].lines < 0 ||
                            (first > 0 && first < clone.frames.size() &&
                             clone.frames[first].time - clone.frames[first - 1].time >= 0.5);
        if (!starts) continue;
        int frames = -1;
        double seconds = 0.0;
        for (const LibinputScroll& s : seen) {
            // The notch's direction: away from the user scrolls up, negative for libinput.
            if (s.kind == LibinputScroll::Kind::wheel && s.frame >= first &&
                s.vertical * c.notches[i].lines < 0) {
                frames = static_cast<int>(s.frame - first);
                seconds = s.time - writtenAt[first];
                break;
            }
        }
        f.framesToFirstEvent.push_back(frames);
        f.secondsToFirstEvent.push_back(seconds);
    }
    return f;
}

// The rule the Linux edge is built for, pinned on the libinput in use: from rest a wheel's
// high-resolution units are held until 60 have gathered, then sent as one event; the wheel is
// at rest again 0.5 s after its last event, or when its direction changes.
TEST(LibinputStage, LibinputHoldsAWheelFromRestUntilSixtyUnitsGather) {
    MouseSpec clone;
    clone.rels = {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};
    MockInput input;
    LibinputReader reader(input, clone, 20);
    const auto up = [](std::int32_t units) {
        return std::vector<RawEvent>{{EV_REL, REL_WHEEL_HI_RES, units}};
    };
    const std::vector<TimedFrame> frames{
        {0.0, up(59)},                              // 0: held
        {0.016, up(1)},                             // 1: 60 gathered, sent together
        {0.032, up(1)},                             // 2: passes while the wheel turns
        {0.35, up(1)},                              // 3: still turning, 0.32 s later
        {1.0, up(59)},                              // 4: at rest after 0.5 s: held
        {1.016, up(1)},                             // 5: sent together
        {1.032, up(-5)},                            // 6: the other way: held
        {1.048, up(-55)},                           // 7: sent together
        {1.064, {{EV_REL, REL_HWHEEL_HI_RES, 5}}},  // 8: another axis is another direction
        // 9: either wheel reaching 60 sends both (one event each), with what was held
        {1.08, {{EV_REL, REL_WHEEL_HI_RES, 5}, {EV_REL, REL_HWHEEL_HI_RES, 55}}},
    };
    const std::vector<LibinputScroll> seen = reader.replay(frames);
    std::vector<std::tuple<std::size_t, double, double>> wheel;
    for (const LibinputScroll& s : seen) {
        if (s.kind == LibinputScroll::Kind::wheel)
            wheel.emplace_back(s.frame, s.vertical, s.horizontal);
    }
    const std::vector<std::tuple<std::size_t, double, double>> expected{
        {1, -60, 0}, {2, -1, 0}, {3, -1, 0}, {5, -60, 0}, {7, 60, 0}, {9, -5, 0}, {9, 0, 60}};
    EXPECT_EQ(wheel, expected);
}

const Case cases[] = {
    {"balanced notch", ScrollPreset::balanced, {{0.0, 1}}},
    {"aggressive notch", ScrollPreset::aggressive, {{0.0, 1}}},
    {"extreme notch", ScrollPreset::extreme, {{0.0, 1}}},
    {"fast series", ScrollPreset::aggressive, {{0.0, 1}, {0.05, 1}, {0.1, 1}, {0.15, 1}, {0.2, 1}}},
    {"series with a reversal",
     ScrollPreset::aggressive,
     {{0.0, 1}, {0.08, 1}, {0.16, 1}, {0.35, -1}, {0.43, -1}}},
    {"two notches after a pause", ScrollPreset::balanced, {{0.0, -1}, {1.6, -1}}},
};

TEST(LibinputStage, EveryGlideReachesLibinputClientsWholeFromItsFirstFrame) {
    std::string table =
        "\ncase                       frames to 1st event   largest libinput   engine's  "
        "total units   legacy\n"
        "                                                 event              largest   "
        "libinput/     steps\n"
        "                                                                    frame     "
        "engine\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloneOutput clone = glide(c);
        ASSERT_FALSE(clone.frames.empty());
        std::vector<LibinputScroll> seen;
        std::vector<double> writtenAt;
        {
            MockInput input;
            LibinputReader reader(input, clone.capabilities, 20);
            seen = reader.replay(clone.frames);
            writtenAt = reader.writtenAt();
        }
        const Figures f = figuresOf(c, clone, seen, writtenAt);
        std::string delays;
        for (std::size_t i = 0; i < f.framesToFirstEvent.size(); ++i) {
            char delay[32];
            std::snprintf(delay, sizeof delay, "%s%d (%.0f ms)", delays.empty() ? "" : ", ",
                          f.framesToFirstEvent[i], f.secondsToFirstEvent[i] * 1e3);
            delays += delay;
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "%-26s %-21s %3lld u = %4.1f px   %3lld u     %5lld / %-5lld  %lld\n", c.name,
                      delays.c_str(), static_cast<long long>(f.largestUnits),
                      static_cast<double>(f.largestUnits) / unitsPerPixel,
                      static_cast<long long>(f.engineLargest),
                      static_cast<long long>(f.libinputTotal),
                      static_cast<long long>(f.engineTotal), static_cast<long long>(f.legacySteps));
        table += line;

        for (const int frames : f.framesToFirstEvent) {
            EXPECT_GE(frames, 0) << "libinput never showed the glide";
            EXPECT_LE(frames, 1);
        }
        EXPECT_LE(f.largestUnits, f.bound);
        EXPECT_EQ(f.libinputTotal, f.engineTotal);
        // The classic steps (legacy axis events) keep within a notch of the high-resolution sum.
        EXPECT_LT(std::abs(f.libinputTotal - 120 * f.legacySteps), 120);
    }
    std::printf("%s\n", table.c_str());
}

}  // namespace
}  // namespace corvel::test
