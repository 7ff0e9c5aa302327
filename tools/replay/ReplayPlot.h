#pragma once

#include <string>
#include <vector>

#include "ReplayTrace.h"

namespace corvel::replay {

// An SVG chart of the scroll pixels posted per event against time, vertical and horizontal,
// with the scroll and momentum phases marked, so a glide can be seen rather than read.
std::string scrollPlotSvg(const std::vector<ReplayTrace::ScrollSample>& samples);

}  // namespace corvel::replay
