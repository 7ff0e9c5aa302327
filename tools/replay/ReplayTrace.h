// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/scroll/ScrollPlot.h"
#include "platform/Event.h"

namespace corvel::replay {

// Writes what the program did, one record per action, each with its virtual time: as JSON
// lines (the default; byte-identical for the same recording) or as a readable trace.
class ReplayTrace {
  public:
    // `none` traces nothing (to measure the program alone).
    enum class Format { json, text, none };
    enum class Decision { untapped, passed, swallowed };

    ReplayTrace(std::FILE* out, Format format, bool keepScrollSamples);
    ~ReplayTrace();
    ReplayTrace(const ReplayTrace&) = delete;
    ReplayTrace& operator=(const ReplayTrace&) = delete;

    void decision(double time, const Event& input, Decision decision);
    void posted(double time, const Event& event);
    void log(double time, std::string_view line);
    void launched(double time, const std::string& path, const std::vector<std::string>& arguments,
                  bool started);
    void openedLocation(double time, std::string_view location);
    void openedApplication(double time, std::string_view bundleIdentifier);
    void tap(double time, bool running);
    // The system switched the tap off (the recording said so); the program hears of it next.
    void tapDisabled(double time, bool byTimeout);
    void settingsWritten(double time, std::string_view contents);
    void terminated(double time);

    void flush();
    // The scroll events posted, kept for the plot when asked for.
    const ScrollPlot& scrollPlot() const { return plot_; }

  private:
    bool begin(double time, std::string_view kind);
    void end();
    void text(std::string_view s) { buffer_.append(s); }
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void real(double value);
    void quoted(std::string_view s);
    void hex(std::uint64_t value);
    void location(const Event& event);
    void device(const MouseID& id);

    std::FILE* out_;
    Format format_;
    bool keepSamples_;
    std::string buffer_;
    ScrollPlot plot_;
};

}  // namespace corvel::replay
