// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

// The one sink for diagnostic lines. The app writes each line to standard output;
// tests and the replay tool swap in a recorder with ScopedLogCapture.
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    static void line(std::string_view text);
    // Returns the sink that was in place so it can be restored.
    static Sink setSink(Sink sink);
};

// Replaces the sink for the lifetime of the object and records every line.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace corvel
