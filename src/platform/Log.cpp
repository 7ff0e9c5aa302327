// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Log.h"

#include <cstdio>
#include <utility>

namespace corvel {

namespace {

void writeToStdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Log::Sink& currentSink() {
    static Log::Sink sink = writeToStdout;
    return sink;
}

}  // namespace

void Log::line(std::string_view text) {
    if (currentSink()) currentSink()(text);
}

Log::Sink Log::setSink(Sink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

ScopedLogCapture::ScopedLogCapture()
    : previous_(Log::setSink([this](std::string_view text) { lines_.emplace_back(text); })) {}

ScopedLogCapture::~ScopedLogCapture() {
    Log::setSink(std::move(previous_));
}

}  // namespace corvel
