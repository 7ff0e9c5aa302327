// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/SessionRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LinuxWorld.h"
#include "ReplayReader.h"
#include "ReplaySession.h"
#include "ReplayTrace.h"
#include "core/persistence/PersistenceManager.h"

namespace corvel::test {
namespace {

// Runs a simulated Linux world with a SessionRecorder attached, feeds the recorded text line by
// line through ReplayReader into a ReplaySession, and compares what both runs posted. An event is
// reduced to its pixel delta and two phases, so the comparison covers how a scroll moves and how
// it begins, glides and ends. Other tests give the recorder a temporary file and virtual time, and
// read back through a second descriptor to see which bytes have left the stream's buffer. The live
// world must be gone before its file is read, since the replay needs the finished recording.
struct Posted {
    std::int64_t pixels;
    ScrollPhase phase;
    MomentumPhase momentum;
    friend bool operator==(const Posted&, const Posted&) = default;
};

// Keeps posting order and drops moves and clicks, so two runs compare equal only if the same
// scroll steps came in the same sequence.
std::vector<Posted> scrolls(const std::vector<Event>& posts) {
    std::vector<Posted> out;
    for (const Event& e : posts) {
        if (e.type == EventType::scrollWheel)
            out.push_back({e.verticalScroll.pointDelta, e.scrollPhase, e.momentumPhase});
    }
    return out;
}

TEST(SessionRecorder, ARecordedSessionReplaysToTheSameOutput) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("corvel-recording-" + std::to_string(::getpid()) + ".jsonl");
    // Declared outside the block because the world and the recorder end with it, while the live
    // result is still needed for the comparison.
    std::vector<Posted> live;
    {
        RoutedLinuxWorld w;
        auto mouse = w.addMouse({.name = "Recorded \"Mouse\""});
        w.start();  // the recorder attaches before the router starts
        auto recorder = SessionRecorder::open(file.string(), w.platform.clock, w.platform.screens);
        ASSERT_TRUE(recorder.ok()) << recorder.error;
        (*recorder.value)->attach(*w.events, w.mice.get());
        w.startRouting();

        const std::vector<std::vector<RawEvent>> session{
            {{EV_REL, REL_X, 12}, {EV_REL, REL_Y, -3}},
            {{EV_REL, REL_WHEEL, -1}},
            {{EV_REL, REL_WHEEL, -1}},
            {{EV_KEY, BTN_LEFT, 1}},
            {{EV_KEY, BTN_LEFT, 0}},
            {{EV_REL, REL_WHEEL, 1}},
        };
        // Virtual seconds to wait after each group: the notches go out at 0, 0.05, 0.08 and 0.7 s
        // from the first send, so some follow each other closely and one comes after a pause. The
        // last 2.0 lets the final scroll play out.
        const double gaps[] = {0.05, 0.03, 0.4, 0.02, 0.2, 2.0};
        for (std::size_t i = 0; i < session.size(); ++i) {
            mouse.node->send(session[i]);
            w.pump();
            w.platform.runLoop.advanceBy(gaps[i]);
        }
        // Taken before stop(), just as the replay's posts are copied before finish(), so that both
        // lists cover the same span.
        live = scrolls(w.spy->posts);
        w.manager->stop();
    }

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const std::string recording = text.str();
    // The first line is compared whole: the screens come at time 0, ahead of any device or event,
    // so a replay knows them before it handles input.
    EXPECT_EQ(recording.substr(0, recording.find('\n')),
              "{\"t\":0,\"screens\":[{\"frame\":[0,0,1440,900],\"fps\":60,\"number\":1,"
              "\"main\":true}]}");
    // The quotes in the mouse's name must be escaped in the file, or they would end the JSON
    // string early.
    EXPECT_NE(recording.find("\"product\":\"Recorded \\\"Mouse\\\"\""), std::string::npos);

    // The trace gets no stream and no format: the result is taken from the events the session's
    // platform keeps.
    replay::ReplayTrace trace(nullptr, replay::ReplayTrace::Format::none, false);
    replay::ReplaySession session(trace, std::nullopt);
    // Set before the first line is applied, so that the kept events cover the whole replay.
    session.platform().events.keepRecords = true;
    replay::ReplayReader reader(recording);
    std::size_t lines = 0;
    while (auto line = reader.next()) {
        session.apply(*line);
        ++lines;
    }
    // The recording ends with the last event's line and says nothing of the wait after it, so the
    // live run's final 2.0 seconds are added by hand. Without them the last scroll would be
    // compared before it had played out.
    session.platform().runLoop.advanceBy(2.0);
    std::vector<Event> replayed;
    for (const auto& posted : session.platform().events.posts())
        replayed.push_back(posted.event);
    session.finish();
    // The first group's REL_X and REL_Y make one line, not two: 1 + 1 + 6 = 8.
    EXPECT_EQ(lines, 8u);  // screens, the mouse, and six events
    // Two empty lists would compare equal, so this makes sure that the live run scrolled at all.
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(scrolls(replayed), live);
}

// What the file holds now, whatever is still in the stream's buffer.
std::string onDisk(std::FILE* file) {
    std::string text;
    char buffer[4096];
    const int fd = ::fileno(file);
    off_t offset = 0;
    while (true) {
        // pread takes its own offset and leaves the file position alone. That matters because a
        // duplicated descriptor shares its position with the writer's: a plain read would move the
        // place of the next write. End of file and an error both end the loop with what was read
        // so far.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return text;
}

// A crash loses at most the last second: what is recorded reaches the file a second later at
// the latest, and a quiet recording keeps no timer.
TEST(SessionRecorder, WhatIsRecordedReachesTheFileWithinASecond) {
    SimPlatform platform;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // A temporary file has no name to open again, so the test duplicates the descriptor; the copy
    // stays valid whatever becomes of the writer's stream.
    const int fd = ::dup(::fileno(file));
    std::FILE* reader = ::fdopen(fd, "r");
    {
        SessionRecorder recorder(file, platform.clock, platform.screens, &platform.runLoop);
        const std::string start = onDisk(reader);
        EXPECT_NE(start.find("\"screens\""), std::string::npos) << "the world at once";
        EXPECT_EQ(platform.runLoop.pendingCount(), 0U) << "nothing waits: no timer";
        Event wheel;
        wheel.type = EventType::scrollWheel;
        wheel.verticalScroll.lineDelta = 1;
        recorder.recordEvent(wheel);
        recorder.recordEvent(wheel);
        EXPECT_EQ(onDisk(reader), start) << "still in the stream's buffer";
        // The two steps bracket the limit: 0.01 s before the interval is up the file is unchanged,
        // and at the interval both events are written by one flush.
        platform.runLoop.advanceBy(SessionRecorder::flushInterval - 0.01);
        EXPECT_EQ(onDisk(reader), start);
        platform.runLoop.advanceBy(0.01);
        const std::string flushed = onDisk(reader);
        EXPECT_NE(flushed.find("\"scrollWheel\""), std::string::npos) << flushed;
        EXPECT_EQ(platform.runLoop.pendingCount(), 0U);
        recorder.recordEvent(wheel);
        // No virtual time passes here, so the growth checked next can come only from this call and
        // not from the timer.
        recorder.flush();  // before a stop by a signal
        EXPECT_GT(onDisk(reader).size(), flushed.size());
    }
    std::fclose(reader);
}

// A window's class need not be UTF-8: its line is still one the replay can read (the stray byte
// becomes U+FFFD), and it reaches the file as an event's line does.
TEST(SessionRecorder, AnApplicationWhoseNameIsNoUtf8IsRecordedReadably) {
    SimPlatform platform;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::FILE* reader = ::fdopen(::dup(::fileno(file)), "r");
    {
        SessionRecorder recorder(file, platform.clock, platform.screens, &platform.runLoop);
        TrackedApplication application;
        // 0xe9 starts a multi-byte sequence in UTF-8, but no continuation byte follows, so the
        // string is invalid.
        application.id = "Caf\xe9";
        application.name = "Caf\xe9 \"au lait\"";
        recorder.recordApplication(application);
        platform.runLoop.advanceBy(SessionRecorder::flushInterval);
        const std::string text = onDisk(reader);
        // The search starts at 1 to pass over the screens line, which begins with the same text at
        // 0; the next match is the application's line.
        const std::string line = text.substr(text.find("{\"t\":", 1));
        // The parser throws on invalid UTF-8, so a parse that succeeds already shows the stray
        // byte was replaced.
        const auto record = nlohmann::json::parse(line.substr(0, line.find('\n')));
        EXPECT_EQ(record["application"]["id"], "Caf\xEF\xBF\xBD");
        EXPECT_EQ(record["application"]["name"], "Caf\xEF\xBF\xBD \"au lait\"");
    }
    std::fclose(reader);
}

// Two mice with their own profiles: the recording names each event's mouse, and replayed from
// the same settings it scrolls exactly as the live session did.
TEST(SessionRecorder, EachEventsMouseIsRecordedAndReplaysWithItsOwnProfile) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("corvel-two-mice-" + std::to_string(::getpid()) + ".jsonl");
    std::vector<Event> live;
    std::string settings;
    {
        RoutedLinuxWorld w;
        auto trackball = w.addMouse({.name = "Trackball", .vendor = 0x047d, .product = 0x2041}, 5);
        auto gaming = w.addMouse({.name = "Gaming", .vendor = 0x1532, .product = 0x0084}, 6);
        w.start();
        auto recorder = SessionRecorder::open(file.string(), w.platform.clock, w.platform.screens);
        ASSERT_TRUE(recorder.ok()) << recorder.error;
        (*recorder.value)->attach(*w.events, w.mice.get());
        w.startRouting();
        w.state->applyToAllNonAppleMice = false;
        // Ids as the device list makes them: vendor, product, the USB port chain 1-2.3.
        DeviceProfile turned;
        turned.invertScrollDirection = !turned.invertScrollDirection;
        // 0x047d is 1149 and 0x2041 is 8257; the port chain packs as 0x01230000, which is
        // 19070976. Both mice share that location, so only vendor and product tell them apart.
        w.state->updateProfile(turned, "1149-8257-19070976");
        DeviceProfile strong;
        strong.scrollPreset = ScrollPreset::extreme;
        w.state->updateProfile(strong, "5426-132-19070976");
        PersistenceManager files(w.platform.fileSystem);
        // Read back after both profiles are stored: the replay starts from this text and so has
        // the same two profiles.
        settings = w.platform.fileSystem.readFile(*files.settingsURL()).value.value_or("");

        // The gaming mouse's notch comes 0.03 s after the trackball's, while that scroll is still
        // gliding; the 0.5 s after it separates the two mice's later scrolls.
        const std::pair<MockInput::Mouse*, double> session[] = {
            {&trackball, 0.03}, {&gaming, 0.5}, {&trackball, 0.05}, {&trackball, 2.0}};
        for (const auto& [mouse, gap] : session) {
            mouse->node->send({{EV_REL, REL_WHEEL, 1}});
            w.pump();
            w.platform.runLoop.advanceBy(gap);
        }
        live = w.spy->posts;
        w.manager->stop();
    }

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    const std::string recording = text.str();
    EXPECT_NE(recording.find("\"device\":\"1149-8257-19070976\""), std::string::npos) << recording;
    EXPECT_NE(recording.find("\"device\":\"5426-132-19070976\""), std::string::npos);

    replay::ReplayTrace trace(nullptr, replay::ReplayTrace::Format::none, false);
    replay::ReplaySession session(trace, settings);
    session.platform().events.keepRecords = true;
    replay::ReplayReader reader(recording);
    while (auto line = reader.next())
        session.apply(*line);
    session.platform().runLoop.advanceBy(2.0);
    std::vector<Event> replayed;
    for (const auto& posted : session.platform().events.posts())
        replayed.push_back(posted.event);
    session.finish();
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(scrolls(replayed), scrolls(live));
    // The gaming mouse's notch ended the trackball's glide: a cancelled phase between them.
    EXPECT_NE(std::find_if(live.begin(), live.end(),
                           [](const Event& e) { return e.scrollPhase == ScrollPhase::cancelled; }),
              live.end());
}

TEST(SessionRecorder, AFileThatCannotBeWrittenIsSaid) {
    SimPlatform platform;
    auto recorder =
        SessionRecorder::open("/nonexistent-folder/x.jsonl", platform.clock, platform.screens);
    EXPECT_FALSE(recorder.ok());
    // The message must name the path, so that a user can tell which file was refused.
    EXPECT_NE(recorder.error.find("/nonexistent-folder/x.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace corvel::test
