// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "backends/sim/SimFileSystem.h"
#include "core/persistence/PersistenceManager.h"
#include "platform/Log.h"

namespace corvel {
namespace {

struct PersistenceManagerTest : ::testing::Test {
    SimFileSystem fs;
    PersistenceManager persistence{fs};
    ScopedLogCapture log;

    std::filesystem::path folder() const {
        return fs.root() / "Library" / "Application Support" / "Corvel";
    }
    std::filesystem::path file() const { return folder() / "settings.json"; }
    void writeFile(const std::string& text) {
        ASSERT_TRUE(fs.createDirectories(folder()).ok());
        ASSERT_TRUE(fs.replaceAtomically(file(), text).ok());
    }
    std::string readFile() const { return fs.readFile(file()).value.value_or("<missing>"); }
};

TEST_F(PersistenceManagerTest, FirstLoadCreatesTheFolderAndYieldsDefaultsSilently) {
    EXPECT_EQ(persistence.loadSettings(), AppSettings::defaults());
    EXPECT_TRUE(fs.exists(folder()));
    EXPECT_FALSE(fs.exists(file()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PersistenceManagerTest, SavesPrettyPrintedInOrderAndLoadsBack) {
    AppSettings settings;
    settings.isEnabled = false;
    settings.deviceProfiles["__global"].smoothness = 0.3;
    settings.deviceProfiles["1452:641:Mouse"].button4Action = ButtonAction::playPause;
    persistence.saveSettings(settings);
    const auto text = readFile();
    EXPECT_EQ(text.rfind("{\n  \"isEnabled\": false,\n  \"launchAtLogin\": false,\n"
                         "  \"applyToAllNonAppleMice\": true,\n  \"deviceProfiles\": {",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("activeDeviceID"), std::string::npos) << "absent when no mouse is selected";
    EXPECT_EQ(persistence.loadSettings(), settings);

    settings.activeDeviceID = "1452:641:Mouse";
    persistence.saveSettings(settings);
    EXPECT_EQ(persistence.loadSettings(), settings);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PersistenceManagerTest, AcceptsMinimalRecordsNullsAndUnknownMembers) {
    writeFile(R"({"isEnabled": true, "launchAtLogin": true, "applyToAllNonAppleMice": false,
                  "deviceProfiles": {}, "activeDeviceID": null, "futureMember": [1, 2]})");
    const auto loaded = persistence.loadSettings();
    EXPECT_TRUE(loaded.launchAtLogin);
    EXPECT_FALSE(loaded.applyToAllNonAppleMice);
    EXPECT_FALSE(loaded.activeDeviceID.has_value());
    persistence.saveSettings(loaded);
    EXPECT_EQ(readFile().find("futureMember"), std::string::npos);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PersistenceManagerTest, ApplicationRulesAndThePauseRoundTripAndStayOutOfFilesThatHaveNone) {
    AppSettings settings;
    settings.pauseInFullScreen = true;
    ApplicationRule terminal{"org.gnome.Terminal", "Terminal", "org.gnome.Terminal",
                             ApplicationMode::ownSettings, DeviceProfile::defaults()};
    terminal.profile.smoothness = 0.2;
    settings.applicationRules = {
        terminal, {"steam", "Steam", "", ApplicationMode::off, DeviceProfile::defaults()}};
    persistence.saveSettings(settings);
    EXPECT_EQ(persistence.loadSettings(), settings);
    const auto saved = nlohmann::json::parse(readFile());
    EXPECT_EQ(saved["applicationRules"][1]["mode"], "Off");
    EXPECT_EQ(saved["applicationRules"][0]["mode"], "Own Settings");
    EXPECT_EQ(saved["applicationRules"][0]["profile"]["smoothness"], 0.2);

    // Someone who uses neither keeps the file earlier versions wrote, byte for byte.
    persistence.saveSettings(AppSettings{});
    EXPECT_EQ(readFile().find("applicationRules"), std::string::npos);
    EXPECT_EQ(readFile().find("pauseInFullScreen"), std::string::npos);
    EXPECT_TRUE(log.lines().empty());
}

// A rule that cannot be read costs only itself: the rest of the file, its sibling rules
// included, loads, and the log says which rule went and why.
TEST_F(PersistenceManagerTest, AnUnreadableRuleIsDroppedWithALineAndItsSiblingsKept) {
    const struct {
        const char* rule;
        const char* line;
    } cases[] = {
        {R"("firefox")",
         "Dropped an application rule from the settings: applicationRules[1]: expected an object, "
         "found a string"},
        {R"({"name": "No id"})",
         "Dropped an application rule from the settings: applicationRules[1].id: required member "
         "is missing"},
        {R"({"id": ""})",
         "Dropped an application rule from the settings: applicationRules[1].id: the id is empty"},
        {R"({"id": 7})",
         "Dropped an application rule from the settings: applicationRules[1].id: expected a "
         "string, found an integer"},
        {R"({"id": "x", "mode": "Sometimes"})",
         "Dropped an application rule from the settings: applicationRules[1].mode: \"Sometimes\" "
         "is not a ApplicationMode value"},
        {R"({"id": "x", "mode": "off"})",
         "Dropped an application rule from the settings: applicationRules[1].mode: \"off\" is not "
         "a ApplicationMode value"},
        {R"({"id": "x", "name": false})",
         "Dropped an application rule from the settings: applicationRules[1].name: expected a "
         "string, found a Boolean"},
        {R"({"id": "x", "profile": {"scrollPreset": "Wild"}})",
         "Dropped an application rule from the settings: applicationRules[1].profile.scrollPreset: "
         "\"Wild\" is not a ScrollPreset value"},
        {R"({"id": "x", "profile": []})",
         "Dropped an application rule from the settings: applicationRules[1].profile: expected an "
         "object, found an array"},
        {R"({"id": "steam", "mode": "Own Settings"})",
         "Dropped an application rule from the settings: applicationRules[1]: a second rule for "
         "\"steam\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        log.clear();
        writeFile(std::string(R"({"isEnabled": false, "launchAtLogin": false,
            "applyToAllNonAppleMice": true, "deviceProfiles": {}, "applicationRules": [
              {"id": "steam", "mode": "Off", "futureMember": 1}, )") +
                  c.rule + R"(, {"id": "foot", "name": "Foot", "profile": {"smoothness": 5}}]})");
        const AppSettings loaded = persistence.loadSettings();
        EXPECT_FALSE(loaded.isEnabled) << "the rest of the file loads";
        ASSERT_EQ(loaded.applicationRules.size(), 2u);
        EXPECT_EQ(loaded.applicationRules[0].id, "steam");
        EXPECT_EQ(loaded.applicationRules[0].mode, ApplicationMode::off);
        EXPECT_EQ(loaded.applicationRules[0].name, "steam") << "the id when no name was kept";
        EXPECT_EQ(loaded.applicationRules[1].name, "Foot");
        EXPECT_EQ(loaded.applicationRules[1].mode, ApplicationMode::ownSettings);
        EXPECT_EQ(loaded.applicationRules[1].profile.smoothness, 1.0)
            << "repaired like any profile";
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(PersistenceManagerTest, RulesThatAreNoListAreDroppedAndTheFileStillLoads) {
    writeFile(R"({"isEnabled": false, "launchAtLogin": false, "applyToAllNonAppleMice": true,
                  "deviceProfiles": {}, "applicationRules": {"id": "steam"},
                  "pauseInFullScreen": true})");
    const AppSettings loaded = persistence.loadSettings();
    EXPECT_FALSE(loaded.isEnabled);
    EXPECT_TRUE(loaded.pauseInFullScreen);
    EXPECT_TRUE(loaded.applicationRules.empty());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Dropped the application rules from the settings: "
                                       "applicationRules: expected an array, found an object"});
    // A pause that is no Boolean is wrong like any other member: the file is unreadable.
    log.clear();
    writeFile(R"({"isEnabled": false, "launchAtLogin": false, "applyToAllNonAppleMice": true,
                  "deviceProfiles": {}, "pauseInFullScreen": "yes"})");
    EXPECT_EQ(persistence.loadSettings(), AppSettings::defaults());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0],
              "Failed to load settings: pauseInFullScreen: expected true or false, found a string");
}

TEST_F(PersistenceManagerTest, UnreadableFileYieldsDefaultsAFailureLineAndIsKeptAside) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"isEnabled": true, "launchAtLogin": false, "applyToAllNonAppleMice": true})",
         "deviceProfiles: required member is missing"},
        {R"({"isEnabled": true, "launchAtLogin": false, "applyToAllNonAppleMice": true,
             "deviceProfiles": {"__global": {"button3Action": "Paste"}}})",
         "deviceProfiles[\"__global\"].button3Action: \"Paste\" is not a ButtonAction value"},
        {"{ not json", "parse error"},
    };
    const char* keptAs[] = {"settings.json.unreadable", "settings.json.unreadable-2",
                            "settings.json.unreadable-3"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        log.clear();
        writeFile(cases[i].text);
        EXPECT_EQ(persistence.loadSettings(), AppSettings::defaults());
        // The failure line is the error alone; where the file went is a line of its own.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].rfind("Failed to load settings: ", 0), 0u);
        EXPECT_NE(log.lines()[0].find(cases[i].reason), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.lines()[0].find("kept"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(log.lines()[1],
                  "The unreadable settings file was kept as " + (folder() / keptAs[i]).string());
        // The defaults saved next must not destroy what the user had, nor an earlier copy.
        persistence.saveSettings(AppSettings::defaults());
        EXPECT_EQ(fs.readFile(folder() / keptAs[i]).value, cases[i].text);
    }
}

TEST_F(PersistenceManagerTest, FileThatCannotBeKeptAsideIsReportedOnItsOwnLine) {
    // Every name for a kept copy is taken by a folder that a rename cannot replace.
    for (int n = 1; n <= PersistenceManager::maxKeptUnreadableFiles; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        ASSERT_TRUE(
            fs.createDirectories(folder() / ("settings.json.unreadable" + suffix) / "x").ok());
    }
    writeFile("{ not json");
    EXPECT_EQ(persistence.loadSettings(), AppSettings::defaults());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].rfind("Failed to load settings: ", 0), 0u);
    EXPECT_EQ(log.lines()[1].rfind(
                  "The unreadable settings file could not be kept aside: could not rename ", 0),
              0u)
        << log.lines()[1];
}

TEST_F(PersistenceManagerTest, ReplacementThatFailsLateLeavesTheOldFileAndNoTemporaryFile) {
    AppSettings first;
    first.isEnabled = false;
    persistence.saveSettings(first);
    const auto before = readFile();
    // A real failure of the final rename: another settings file already took the folder's
    // place under a custom location that is a non-empty folder.
    const auto blocked = fs.root() / "blocked.json";
    ASSERT_TRUE(fs.createDirectories(blocked / "inside").ok());
    PersistenceManager blockedPersistence(fs, blocked);
    blockedPersistence.saveSettings(AppSettings::defaults());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Failed to save settings: could not replace"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(fs.root())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".blocked.json", 0), std::string::npos)
            << "temporary file left behind: " << entry.path();
    }
    EXPECT_EQ(readFile(), before);
}

TEST_F(PersistenceManagerTest, ReadFailureIsReported) {
    writeFile("{}");
    fs.failReads = true;
    EXPECT_EQ(persistence.loadSettings(), AppSettings::defaults());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].rfind("Failed to load settings: could not read ", 0), 0u);
}

TEST_F(PersistenceManagerTest, FailedWriteLeavesThePreviousFileAndReports) {
    AppSettings first;
    first.isEnabled = false;
    persistence.saveSettings(first);
    const auto before = readFile();

    fs.failWritesNoSpace = true;
    persistence.saveSettings(AppSettings::defaults());
    EXPECT_EQ(readFile(), before);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Failed to save settings: ", 0), 0u);
    EXPECT_NE(log.lines()[0].find("No space left on device"), std::string::npos);
}

TEST_F(PersistenceManagerTest, FolderThatCannotBeCreatedMakesTheSaveReport) {
    fs.failCreateDirectories = true;
    persistence.saveSettings(AppSettings::defaults());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Failed to save settings: ", 0), 0u);
}

TEST_F(PersistenceManagerTest, FolderDeletedWhileRunningIsCreatedAgainAtTheNextSave) {
    persistence.saveSettings(AppSettings::defaults());
    std::filesystem::remove_all(folder());
    persistence.saveSettings(AppSettings::defaults());
    EXPECT_TRUE(fs.exists(file()));
}

TEST_F(PersistenceManagerTest, CustomLocationIsUsedExactly) {
    const auto custom = fs.root() / "elsewhere.json";
    PersistenceManager customPersistence(fs, custom);
    customPersistence.saveSettings(AppSettings::defaults());
    EXPECT_TRUE(fs.exists(custom));
    EXPECT_FALSE(fs.exists(folder()));
}

}  // namespace
}  // namespace corvel
