#include "backends/linux/LogWriter.h"

#include <string>

namespace corvel {

LogWriter::LogWriter(std::FILE* out, std::size_t maxPending) : out_(out), maxPending_(maxPending) {}

void LogWriter::write(std::string_view line) {
    if (pending_.fetch_add(1) >= maxPending_) {
        pending_.fetch_sub(1);
        dropped_.fetch_add(1);
        return;
    }
    writer_.perform([this, text = std::string(line)] {
        if (const std::size_t dropped = dropped_.exchange(0); dropped > 0)
            std::fprintf(out_, "(%zu log lines were dropped: the output did not keep up)\n",
                         dropped);
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
        pending_.fetch_sub(1);
    });
}

}  // namespace corvel
