// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's log sink: its own thread writes the lines, so whoever logs never waits for the
// output. Real threads; the tests wait for the writer to finish, never for time to pass.
#include "backends/linux/LogWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvel::test {
namespace {

std::vector<std::string> linesOf(std::FILE* file) {
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    return lines;
}

TEST(LogWriter, KeepsEachThreadsLinesWholeAndInOrder) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    constexpr int threads = 4;
    constexpr int perThread = 200;
    {
        LogWriter writer(out, threads * perThread);
        std::vector<std::thread> loggers;
        for (int t = 0; t < threads; ++t) {
            loggers.emplace_back([&writer, t] {
                for (int i = 0; i < perThread; ++i)
                    writer.write("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
        }
        for (auto& logger : loggers)
            logger.join();
    }  // writes what is pending first

    std::vector<int> next(threads, 0);
    const auto lines = linesOf(out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    for (const std::string& line : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++) << line;
    }
    std::fclose(out);
}

// An output that takes each line only when the test lets it.
struct GatedOutput {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::string written;

    static ssize_t write(void* self, const char* data, std::size_t size) {
        auto& gate = *static_cast<GatedOutput*>(self);
        std::unique_lock lock(gate.mutex);
        gate.opened.wait(lock, [&] { return gate.open; });
        gate.written.append(data, size);
        return static_cast<ssize_t>(size);
    }
    void letThrough() {
        std::lock_guard guard(mutex);
        open = true;
        opened.notify_all();
    }
};

TEST(LogWriter, DropsWhatAStuckOutputCannotTakeAndSaysHowMany) {
    GatedOutput gate;
    std::FILE* out = fopencookie(&gate, "w", {nullptr, &GatedOutput::write, nullptr, nullptr});
    ASSERT_NE(out, nullptr);
    {
        LogWriter writer(out, 2);
        writer.write("first");   // the writer is stuck writing it
        writer.write("second");  // waits
        writer.write("third");   // two are pending already: dropped
        writer.write("fourth");
        gate.letThrough();
    }
    std::fclose(out);
    EXPECT_EQ(gate.written,
              "first\nsecond\n(2 log lines were dropped: the output did not keep up)\n");
}

}  // namespace
}  // namespace corvel::test
