// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ReplayCommand.h"

namespace corvel::replay {

// A recording that cannot be replayed: names the line and what is wrong with it.
class RecordingError : public std::runtime_error {
  public:
    RecordingError(std::size_t line, const std::string& problem)
        : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}
    std::size_t line() const { return line_; }

  private:
    std::size_t line_;
};

// Reads a recording (JSON lines) one line at a time. Blank lines are skipped. Times must not
// decrease. The text is parsed in place, so a long recording costs little beyond its size.
class ReplayReader {
  public:
    // Eleven and a half days: the world runs through every timer up to a line's time, so a
    // time far beyond any real session would take as long to replay.
    static constexpr double maxTimeSeconds = 1'000'000.0;

    explicit ReplayReader(std::string text);
    ~ReplayReader();
    ReplayReader(const ReplayReader&) = delete;
    ReplayReader& operator=(const ReplayReader&) = delete;

    // The next line, or none at the end; throws RecordingError for a malformed line.
    std::optional<ReplayLine> next();

    // One line on its own (for tests and error messages).
    static ReplayLine parseLine(std::string_view line, std::size_t number);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvel::replay
