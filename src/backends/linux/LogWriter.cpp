// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LogWriter.h"

#include <string>

namespace corvel {

namespace {

void sayDropped(std::FILE* out, std::size_t dropped) {
    if (dropped == 0) return;
    std::fprintf(out, "(%zu log lines were dropped: the output did not keep up)\n", dropped);
    std::fflush(out);
}

}  // namespace

LogWriter::LogWriter(std::FILE* out, std::size_t maxPending) : out_(out), maxPending_(maxPending) {}

LogWriter::~LogWriter() {
    // Lines dropped after the last one written are said last.
    writer_.perform([this] { sayDropped(out_, dropped_.exchange(0)); });
}

void LogWriter::write(std::string_view line) {
    if (pending_.fetch_add(1) >= maxPending_) {
        pending_.fetch_sub(1);
        dropped_.fetch_add(1);
        return;
    }
    // Those dropped since the last line taken are said where they were, before this one.
    writer_.perform([this, dropped = dropped_.exchange(0), text = std::string(line)] {
        sayDropped(out_, dropped);
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
        pending_.fetch_sub(1);
    });
}

}  // namespace corvel
