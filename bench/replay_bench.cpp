// SPDX-License-Identifier: GPL-3.0-or-later
// Replaying 60 s of an 8000 Hz mouse: continuous movement, a gesture button held for half of
// every second, a wheel notch every 100 ms. Reported as CPU time and as a share of the 60 s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ReplayReader.h"
#include "ReplaySession.h"
#include "ReplayTrace.h"

namespace {

using namespace corvel::replay;

constexpr double sessionSeconds = 60.0;
constexpr int eventsPerSecond = 8000;

void appendFixed(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    out += text;
}

// One line per hardware event, as a recorder would write them.
const std::string& recording() {
    static const std::string text = [] {
        std::string out;
        out.reserve(60u * 8000u * 96u);
        out +=
            "{\"t\": 0, \"plug\": {\"name\": \"mouse\", \"vendorID\": 1133, \"productID\": 1, "
            "\"product\": \"Bench Mouse\", \"locationID\": 1}}\n";
        double x = 400, y = 400;
        bool held = false;
        const int total = static_cast<int>(sessionSeconds) * eventsPerSecond;
        for (int i = 1; i <= total; ++i) {
            const double t = static_cast<double>(i) / eventsPerSecond;
            const int withinSecond = i % eventsPerSecond;
            // Half a point per event, turning round every half second.
            x += (i / (eventsPerSecond / 2)) % 2 == 0 ? 0.5 : -0.5;
            y += (i % 2 == 0) ? 0.25 : -0.2;
            const auto line = [&](const char* type, const char* extra) {
                out += "{\"t\": ";
                appendFixed(out, t);
                out += ", \"event\": {\"type\": \"";
                out += type;
                out += "\", \"x\": ";
                appendFixed(out, x);
                out += ", \"y\": ";
                appendFixed(out, y);
                out += extra;
                out += "}}\n";
            };
            if (withinSecond == 0) {
                line("otherMouseUp", ", \"button\": 2");
                held = false;
            } else if (withinSecond == 1) {
                line("otherMouseDown", ", \"button\": 2");
                held = true;
            } else if (withinSecond == eventsPerSecond / 2) {
                line("otherMouseUp", ", \"button\": 2");
                held = false;
            } else if (i % (eventsPerSecond / 10) == 7) {
                line("scrollWheel", ", \"lines\": [-1, 0]");
            } else {
                line(held ? "otherMouseDragged" : "mouseMoved", held ? ", \"button\": 2" : "");
            }
        }
        out += "{\"t\": 60.5, \"end\": true}\n";
        return out;
    }();
    return text;
}

// CPU time per replay as a percentage of the 60 s replayed: an inverted rate of 0.6 per
// iteration gives seconds / 0.6 = percent.
void reportShare(benchmark::State& state) {
    state.counters["events"] = static_cast<double>(sessionSeconds * eventsPerSecond);
    state.counters["percent_of_60s"] =
        benchmark::Counter(sessionSeconds / 100.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Everything: parsing, the program, and the trace written to /dev/null.
void BM_ReplayWholeSession(benchmark::State& state) {
    const std::string& text = recording();
    std::FILE* devNull = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        ReplayTrace trace(devNull, ReplayTrace::Format::json, false);
        ReplayReader reader(text);
        ReplaySession session(trace, std::nullopt);
        while (auto line = reader.next())
            session.apply(*line);
        session.finish();
    }
    std::fclose(devNull);
    reportShare(state);
}

// The program's own share: lines parsed beforehand, nothing traced.
void BM_ReplayProgramOnly(benchmark::State& state) {
    std::vector<ReplayLine> lines;
    ReplayReader reader(recording());
    while (auto line = reader.next())
        lines.push_back(std::move(*line));
    for (auto _ : state) {
        ReplayTrace trace(nullptr, ReplayTrace::Format::none, false);
        ReplaySession session(trace, std::nullopt);
        for (const auto& line : lines)
            session.apply(line);
        session.finish();
    }
    reportShare(state);
}

}  // namespace

BENCHMARK(BM_ReplayWholeSession)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK(BM_ReplayProgramOnly)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK_MAIN();
