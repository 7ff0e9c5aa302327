// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EventNames.h"

namespace corvel::replay {

namespace {

constexpr double width = 960, height = 420, left = 64, right = 24, top = 36, bottom = 56;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string scrollPlotSvg(const ScrollPlot& plot) {
    const auto samples = plot.samples();
    const double t0 = samples.empty() ? 0.0 : samples.front().time;
    const ScrollPlot::Layout layout = plot.layout(t0, 1e-3);
    const double plotW = width - left - right, plotH = height - top - bottom;
    const auto x = [&](double t) { return left + layout.x(t) * plotW; };
    const auto y = [&](double v) { return top + layout.y(v) * plotH; };
    const double t1 = layout.endTime;

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + number(left) +
           "\" y=\"22\" font-size=\"14\">Posted scroll pixels per event" +
           " (vertical blue, horizontal orange): " + std::to_string(plot.totalVertical()) +
           " vertical and " + std::to_string(plot.totalHorizontal()) +
           " horizontal in all</text>\n";
    // Axes and labels.
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(y(0)) + "\" x2=\"" +
           number(width - right) + "\" y2=\"" + number(y(0)) + "\" stroke=\"#888\"/>\n";
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(top) + "\" x2=\"" + number(left) +
           "\" y2=\"" + number(height - bottom) + "\" stroke=\"#888\"/>\n";
    svg += "<text x=\"" + number(left - 8) + "\" y=\"" + number(y(layout.highest) + 4) +
           "\" text-anchor=\"end\">" + number(layout.highest) + "</text>\n";
    svg += "<text x=\"" + number(left - 8) + "\" y=\"" + number(y(layout.lowest) + 4) +
           "\" text-anchor=\"end\">" + number(layout.lowest) + "</text>\n";
    svg += "<text x=\"" + number(left) + "\" y=\"" + number(height - bottom + 18) + "\">" +
           number(t0) + " s</text>\n";
    svg += "<text x=\"" + number(width - right) + "\" y=\"" + number(height - bottom + 18) +
           "\" text-anchor=\"end\">" + number(t1) + " s</text>\n";
    svg += "<text x=\"" + number(left) + "\" y=\"" + number(height - 12) +
           "\">Markers: ▲ began, ● ended, ✕ cancelled, ◆ momentum begin, ■ momentum end</text>\n";

    // One stem per posted event and axis: the pixels it carried, at the time it was posted.
    for (int axis = 0; axis < 2; ++axis) {
        const std::string colour = axis == 0 ? "#1f6fd1" : "#e07b00";
        for (const auto& s : samples) {
            const double v = static_cast<double>(axis == 0 ? s.vertical : s.horizontal);
            if (v == 0) continue;
            const std::string cx = number(x(s.time) + (axis == 0 ? 0.0 : 1.5));
            svg += "<line x1=\"" + cx + "\" y1=\"" + number(y(0)) + "\" x2=\"" + cx + "\" y2=\"" +
                   number(y(v)) + "\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
            svg += "<circle cx=\"" + cx + "\" cy=\"" + number(y(v)) + "\" r=\"2.2\" fill=\"" +
                   colour + "\"/>\n";
        }
    }
    // Phase markers at the event's vertical value.
    for (const auto& s : samples) {
        const std::string cx = number(x(s.time));
        std::string mark;
        if (s.phase == ScrollPhase::began) mark = "▲";
        if (s.phase == ScrollPhase::ended) mark = "●";
        if (s.phase == ScrollPhase::cancelled) mark = "✕";
        if (s.momentum == MomentumPhase::begin) mark = "◆";
        if (s.momentum == MomentumPhase::end) mark = "■";
        if (mark.empty()) continue;
        svg += "<text x=\"" + cx + "\" y=\"" + number(y(static_cast<double>(s.vertical)) - 6) +
               "\" text-anchor=\"middle\" fill=\"#333\"><title>" + number(s.time) + " s " +
               std::string(scrollPhaseName(s.phase)) + " / momentum " +
               std::string(momentumPhaseName(s.momentum)) + "</title>" + mark + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace corvel::replay
