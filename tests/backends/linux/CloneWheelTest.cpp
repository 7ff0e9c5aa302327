// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/CloneWheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvel {
namespace {

using Frame = CloneWheel::Frame;

// One frame at 60 per second, in seconds, the unit of the times given to send().
constexpr double frame = 1.0 / 60;

// One call of send(): its time in seconds from the start of the case, the units the engine asks
// for, and the frame expected in return. Frame holds wheelHiRes, wheel, hwheelHiRes and hwheel, in
// that order.
struct Step {
    double at;
    std::int32_t vertical;  // the engine's units
    std::int32_t horizontal;
    Frame sent;
};

struct WheelCase {
    const char* name;
    std::vector<Step> steps;
};

// In the first case 4 units go out as 60, which is 56 ahead. The next four frames ask for 11 + 14
// + 14 + 13 = 52 and send nothing; the following 11 uses up the last 4 and sends 7. In the case
// about settling a reversal, 56 + 14 = 70 is due, but the frame stops at 60 and the other 10 join
// the next 14 as 24.
const WheelCase wheelCases[] = {
    {"a glide from rest starts with 60 units, then waits for the engine to catch up",
     {{0, 4, 0, {60, 0, 0, 0}},
      {frame, 11, 0, {}},
      {2 * frame, 14, 0, {}},
      {3 * frame, 14, 0, {}},
      {4 * frame, 13, 0, {}},
      {5 * frame, 11, 0, {7, 0, 0, 0}},
      {6 * frame, 9, 0, {9, 0, 0, 0}}}},
    {"60 units or more from rest go as they are", {{0, 120, 0, {120, 1, 0, 0}}}},
    {"a wheel still for less than 0.5 s is still turning",
     {{0, 60, 0, {60, 0, 0, 0}}, {0.45, 4, 0, {4, 0, 0, 0}}}},
    {"after 0.5 s it is at rest again", {{0, 60, 0, {60, 0, 0, 0}}, {0.5, 4, 0, {60, 1, 0, 0}}}},
    {"a frame just short of 0.5 s counts as after it",
     {{0, 60, 0, {60, 0, 0, 0}}, {0.49, 4, 0, {60, 1, 0, 0}}}},
    {"a reversal starts from rest, and settles what went early",
     {{0, 4, 0, {60, 0, 0, 0}},
      {frame, -4, 0, {-60, 0, 0, 0}},
      {2 * frame, -11, 0, {-11, 0, 0, 0}}}},
    {"settling a reversal makes no frame larger than 60 units or its own size",
     {{0, 4, 0, {60, 0, 0, 0}},
      {frame, -14, 0, {-60, 0, 0, 0}},
      {2 * frame, -14, 0, {-24, 0, 0, 0}},
      {3 * frame, -14, 0, {-14, 0, 0, 0}}}},
    {"the other wheel is another direction",
     {{0, 4, 0, {60, 0, 0, 0}}, {frame, 0, -4, {0, 0, -60, 0}}}},
    {"both wheels at once: the larger carries the 60", {{0, 5, 9, {5, 0, 60, 0}}}},
    {"a glide shorter than 60 units is taken from the next one",
     {{0, 4, 0, {60, 0, 0, 0}},
      {frame, 3, 0, {}},
      {2 * frame, 2, 0, {}},
      {2, 20, 0, {}},
      {2 + frame, 20, 0, {}},
      {2 + 2 * frame, 20, 0, {60, 1, 0, 0}}}},
    {"classic steps follow the units sent",
     {{0, 4, 0, {60, 0, 0, 0}},
      {frame, 70, 0, {14, 0, 0, 0}},
      {2 * frame, 120, 0, {120, 1, 0, 0}},
      {3 * frame, 0, -200, {0, 0, -200, -1}}}},
};

TEST(CloneWheel, MeetsLibinputsRuleAndSendsWhatTheEngineSent) {
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
        CloneWheel wheel;
        std::int64_t engine = 0;
        std::int64_t sent = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // The steps of a case share one wheel, since what it sends depends on the earlier
            // frames.
            const Step& s = c.steps[i];
            const Frame out = wheel.send(s.vertical, s.horizontal, 100.0 + s.at);
            EXPECT_EQ(out, s.sent) << "frame " << i << ": " << out.wheelHiRes << " " << out.wheel
                                   << " " << out.hwheelHiRes << " " << out.hwheel;
            engine += s.vertical + s.horizontal;
            sent += out.wheelHiRes + out.hwheelHiRes;
        }
        // Whatever went early is no more than what libinput asks of a wheel at rest.
        EXPECT_LT(std::abs(sent - engine), CloneWheel::unitsFromRest);
    }
}

// Over a whole glide, and one that reverses, the clone sends exactly the engine's units.
TEST(CloneWheel, AGlideLongerThanItsFirstStepEndsExactlyWhereTheEngineDoes) {
    // These add up to 111 units, more than the 60 of the first step, so the 56 sent early are made
    // up within the glide.
    const std::int32_t glide[] = {4, 11, 14, 14, 13, 11, 9, 8, 6, 5, 4, 3, 3, 2, 2, 1, 1};
    CloneWheel wheel;
    double t = 0;
    std::int64_t sent = 0;
    std::int64_t engine = 0;
    // The clock runs on between glides, so each reversal comes one frame after the last movement,
    // with no pause.
    for (const int direction : {1, -1, 1}) {
        for (const std::int32_t units : glide) {
            sent += wheel.send(direction * units, 0, t += frame).wheelHiRes;
            engine += direction * units;
        }
        // Checked after each glide: the totals are 111, then 0, then 111 again.
        EXPECT_EQ(sent, engine);
    }
}

}  // namespace
}  // namespace corvel
