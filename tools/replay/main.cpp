// SPDX-License-Identifier: GPL-3.0-or-later
// corvel-replay: runs the whole program on the simulated platform, feeds it a recorded input
// session and prints what the program did.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "ReplayPlot.h"
#include "ReplayReader.h"
#include "ReplaySession.h"
#include "ReplayTrace.h"

namespace {

// Reads the command line, then loads the recording and the optional settings file completely into
// memory before anything runs. The reader splits the recording into lines, the session applies
// them one after another, and the trace prints the results to standard output, while messages
// about failures go to standard error. The plot comes last, from the samples the trace kept along
// the way. The exit status is 0 on success, 1 when reading, replaying or writing fails, and 2 for
// a wrong command line.
constexpr const char* usage =
    "usage: corvel-replay [--text] [--settings FILE] [--plot FILE.svg] RECORDING\n"
    "  RECORDING         JSON lines, one action per line (\"-\" reads standard input)\n"
    "  --text            a readable trace instead of JSON lines\n"
    "  --settings FILE   start from a copy of this settings file (the file is never written)\n"
    "  --plot FILE.svg   draw the posted scroll pixels against time\n";

// An empty optional means the file could not be read; an empty file gives an empty string instead,
// and callers rely on that difference.
std::optional<std::string> readAll(const std::string& path) {
    std::ostringstream contents;
    if (path == "-") {
        contents << std::cin.rdbuf();
        return std::move(contents).str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(contents).str();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvel::replay;
    bool text = false;
    std::optional<std::string> settingsPath, plotPath, recordingPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see it again. The value is not inspected: "--plot --text" names a plot file "--text". A
        // repeated option keeps its last value.
        const auto value = [&](std::optional<std::string>& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--text") {
            text = true;
        } else if (arg == "--settings") {
            if (!value(settingsPath)) return std::fputs(usage, stderr), 2;
        } else if (arg == "--plot") {
            if (!value(plotPath)) return std::fputs(usage, stderr), 2;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (!recordingPath && (arg == "-" || arg.rfind("--", 0) != 0)) {
            // Only a leading "--" marks an option here, so a name such as "-old.jsonl" is accepted
            // as the recording. A second plain argument falls through to the error below.
            recordingPath = arg;
        } else {
            std::fprintf(stderr, "corvel-replay: unknown argument %s\n%s", arg.c_str(), usage);
            return 2;
        }
    }
    if (!recordingPath) return std::fputs(usage, stderr), 2;

    auto recording = readAll(*recordingPath);
    if (!recording) {
        std::fprintf(stderr, "corvel-replay: cannot read %s: %s\n", recordingPath->c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::optional<std::string> settings;
    if (settingsPath) {
        settings = readAll(*settingsPath);
        if (!settings) {
            std::fprintf(stderr, "corvel-replay: cannot read %s: %s\n", settingsPath->c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // Declared outside the try block because the session keeps a reference to it. When a handler
    // runs, the session is already destroyed and the trace can still be flushed. Scroll samples
    // are kept only if a plot was requested.
    ReplayTrace trace(stdout, text ? ReplayTrace::Format::text : ReplayTrace::Format::json,
                      plotPath.has_value());
    try {
        ReplayReader reader(std::move(*recording));
        ReplaySession session(trace, std::move(settings));
        while (auto line = reader.next())
            session.apply(*line);
        session.finish();
    } catch (const RecordingError& e) {
        // Puts the records made before the failure out ahead of the message.
        trace.flush();
        std::fprintf(stderr, "corvel-replay: %s: %s\n", recordingPath->c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        trace.flush();
        std::fprintf(stderr, "corvel-replay: %s: %s\n", recordingPath->c_str(), e.what());
        return 1;
    }
    trace.flush();

    if (plotPath) {
        // Reached only after a complete replay, so a failed one leaves an existing plot file
        // untouched.
        std::ofstream plot(*plotPath, std::ios::binary | std::ios::trunc);
        plot << scrollPlotSvg(trace.scrollPlot());
        // This also catches a file that could not be opened, as the stream then stays in its
        // failed state.
        if (!plot) {
            std::fprintf(stderr, "corvel-replay: cannot write %s\n", plotPath->c_str());
            return 1;
        }
    }
    return 0;
}
