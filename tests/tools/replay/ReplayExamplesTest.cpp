// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplayReader.h"
#include "ReplaySession.h"
#include "ReplayTrace.h"

namespace corvel::replay {
namespace {

const std::filesystem::path examples = std::filesystem::path(CORVEL_SOURCE_DIR) / "examples";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

// Replays a recording in process and returns the JSON-lines trace.
std::string replay(std::string recording, std::optional<std::string> settings = std::nullopt) {
    std::FILE* sink = std::tmpfile();
    {
        ReplayTrace trace(sink, ReplayTrace::Format::json, false);
        ReplayReader reader(std::move(recording));
        ReplaySession session(trace, std::move(settings));
        while (auto line = reader.next())
            session.apply(*line);
        session.finish();
    }
    std::rewind(sink);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;)
        out.append(buffer, n);
    std::fclose(sink);
    return out;
}

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".jsonl") && !name.ends_with(".trace.jsonl")) {
            names.push_back(name.substr(0, name.size() - 6));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ReplayExampleTest : public ::testing::TestWithParam<std::string> {};

// Each example's whole trace is pinned. After a deliberate change of behaviour, regenerate the
// traces with CORVEL_UPDATE_TRACES=1 and review the diff.
TEST_P(ReplayExampleTest, TraceMatchesTheRecordedOneExactly) {
    const auto recording = examples / (GetParam() + ".jsonl");
    const auto expectedPath = examples / (GetParam() + ".trace.jsonl");
    // An example may start from a settings file of its own (NAME.settings.json).
    const auto settingsPath = examples / (GetParam() + ".settings.json");
    const std::optional<std::string> settings = std::filesystem::exists(settingsPath)
                                                    ? std::optional(readFile(settingsPath))
                                                    : std::nullopt;
    const std::string actual = replay(readFile(recording), settings);
    if (std::getenv("CORVEL_UPDATE_TRACES")) {
        std::ofstream(expectedPath, std::ios::binary) << actual;
        GTEST_SKIP() << "trace rewritten";
    }
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath;
    EXPECT_EQ(actual, readFile(expectedPath));
    EXPECT_EQ(actual, replay(readFile(recording), settings))
        << "the same recording gives the same bytes";
}

INSTANTIATE_TEST_SUITE_P(Examples, ReplayExampleTest, ::testing::ValuesIn(exampleNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(ReplayRecordingTest, MalformedLinesNameTheLineAndTheProblem) {
    const struct {
        const char* recording;
        const char* message;
    } cases[] = {
        {"{\"t\": 0, \"enabled\": true}\n{\"t\": 1, \"event\": {\"type\": \"wobble\"}}",
         "line 2: unknown event type \"wobble\""},
        {"\n\n{\"t\": 1, \"event\": {\"type\": \"scrollWheel\", \"lines\": [1]}}",
         "line 3: \"lines\" must hold two values [vertical, horizontal]"},
        {"{\"t\": 1, \"enabled\": \"yes\"}", "line 1: \"enabled\" must be true or false"},
        {"{\"t\": 2, \"enabled\": true}\n{\"t\": 1, \"enabled\": true}",
         "line 2: time goes backwards"},
        {"{\"t\": 1, \"enabled\": true, \"end\": true}", "line 1: one command per line"},
        {"{\"enabled\": true}", "line 1: missing \"t\""},
        {"{\"t\": 1, \"enabled\": true} x", "line 1: "},
        {"{\"t\": 1, \"fly\": true}", "line 1: unknown command \"fly\""},
        {"{\"t\": 1, \"profile\": {\"scrollPreset\": \"Turbo\"}}",
         "line 1: profile.scrollPreset: \"Turbo\" is not a ScrollPreset value"},
        {"{\"t\": 1, \"unplug\": \"ghost\"}", "line 1: no mouse named \"ghost\" is plugged in"},
        {"{\"t\": 1, \"end\": true}\n{\"t\": 2, \"enabled\": true}",
         "line 2: the session has already ended"},
        {"{\"t\": 0, \"screens\": [{\"frame\": [0, 0, 0, 10]}]}", "line 1: \"frame\" must be"},
        {"{\"t\": 1, \"event\": {\"type\": \"mouseMoved\", \"x\": 3}}",
         "line 1: an event location needs both \"x\" and \"y\""},
        {"{\"t\": 1e300, \"end\": true}", "line 1: \"t\" must be from 0 to 1000000 seconds"},
        {"{\"t\": 1, \"tapDisabled\": \"slow\"}",
         "line 1: \"tapDisabled\" must be \"timeout\" or \"userInput\""},
        {"{\"t\": 1, \"event\": {\"type\": \"mouseMoved\", \"device\": \"1133-016519-7\"}}",
         "line 1: \"device\" must be a mouse id, vendor-product-location in decimal"},
        {"{\"t\": 1, \"event\": {\"type\": \"mouseMoved\", \"device\": 7}}",
         "line 1: \"device\" must be a string"},
    };
    for (const auto& c : cases) {
        try {
            replay(c.recording);
            ADD_FAILURE() << "accepted: " << c.recording;
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.recording << "\n gave: " << e.what();
        }
    }
}

TEST(ReplayRecordingTest, WorldLinesAtTimeZeroComeBeforeTheLaunch) {
    // Without Accessibility at launch the tap never starts; granting it later starts it at the
    // next permission poll.
    const std::string trace = replay(
        "{\"t\": 0, \"accessibility\": false}\n"
        "{\"t\": 1, \"accessibility\": true}\n"
        "{\"t\": 4, \"end\": true}\n");
    const auto started = trace.find("{\"t\":3.000000,\"tap\":\"started\"}");
    ASSERT_NE(started, std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"tap\":\"started\""), started + std::string("{\"t\":3.000000,").size())
        << "not before the poll";
}

TEST(ReplayRecordingTest, AGivenSettingsFileThatIsNotUtf8IsReportedNotFatal) {
    const std::string trace =
        replay("{\"t\": 1, \"end\": true}\n", std::string("{\"isEnabled\": \xff}"));
    EXPECT_NE(trace.find("\"log\":\"Failed to load settings: "), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"tap\":\"started\""), std::string::npos) << "the defaults are in force";
}

TEST(ReplayRecordingTest, StartsFromTheSettingsOfAGivenFile) {
    const std::string settings =
        R"({"isEnabled": false, "launchAtLogin": false, "applyToAllNonAppleMice": true, "deviceProfiles": {}})";
    const std::string trace = replay(
        "{\"t\": 0.5, \"event\": {\"type\": \"scrollWheel\", \"lines\": [1, 0], \"x\": 1, \"y\": "
        "1}}\n",
        settings);
    EXPECT_EQ(trace.find("\"tap\":\"started\""), std::string::npos) << "the switch was off";
    EXPECT_NE(trace.find("\"decision\":\"untapped\""), std::string::npos);
}

}  // namespace
}  // namespace corvel::replay
