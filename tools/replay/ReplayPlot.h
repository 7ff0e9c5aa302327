// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/scroll/ScrollPlot.h"

namespace corvel::replay {

// An SVG chart of the scroll pixels posted per event against time, vertical and horizontal,
// with the scroll and momentum phases marked, so a glide can be seen rather than read. Laid out
// as the settings window draws a notch's glide (ScrollPlot::Layout).
std::string scrollPlotSvg(const ScrollPlot& plot);

}  // namespace corvel::replay
