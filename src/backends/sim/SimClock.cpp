// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimClock.h"

#include <algorithm>

namespace corvel {

void SimClock::sleep(double seconds) {
    sleeps_.push_back(seconds);
    if (seconds > 0) now_ += seconds;
}

void SimClock::setNow(double seconds) {
    now_ = std::max(now_, seconds);
}

}  // namespace corvel
