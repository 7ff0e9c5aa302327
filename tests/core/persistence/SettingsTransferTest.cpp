// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of every setting, on a simulated world with its settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/SimulatedApp.h"
#include "core/appearance/AppAppearance.h"
#include "core/persistence/SettingsTransfer.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// Exports and imports all settings in a simulated app and checks that an import takes effect as a
// whole or not at all. An export joins what AppState holds with the language and appearance
// choices, which are stored apart from the settings file in the user defaults. Tests compare
// transfer.current(), the settings file, the copy kept from before the import, and the log. An
// import first reads and checks the file, then keeps the settings in use as
// settings.json.before-import, and only then applies the new ones.
struct TransferWorld : SimulatedApp {
    // Declared before the state, so it also captures what is logged while the state is made. Tests
    // that count lines clear it just before the step they look at.
    ScopedLogCapture log;
    std::shared_ptr<AppState> state = makeState();
    AppAppearance appearance{platform.userDefaults};
    // Comes last because it is built from the state and the appearance above it and from the
    // language and platform of the base.
    SettingsTransfer transfer{*state, language, appearance, platform.fileSystem};

    std::filesystem::path folder() const { return *platform.fileSystem.settingsDirectory(); }
    std::filesystem::path settingsFile() const { return folder() / "settings.json"; }
    std::filesystem::path keptFile() const { return folder() / "settings.json.before-import"; }
    std::filesystem::path chosen(const char* name) const {
        return platform.fileSystem.root() / name;
    }

    std::string read(const std::filesystem::path& path) const {
        return platform.fileSystem.readFile(path).value.value_or("<missing>");
    }
    // Goes through the simulated file system, so a file placed by a test counts in writeCount()
    // and reaches onReplace like the app's own writes.
    void write(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(platform.fileSystem.replaceAtomically(path, bytes).ok());
    }

    // Settings unlike the defaults in every part an export carries.
    void customise() {
        state->applyToAllNonAppleMice = false;
        DeviceProfile shared;
        // The shared profile and the mouse's own one differ from each other as well, so a mix-up
        // between them would show.
        shared.scrollPreset = ScrollPreset::extreme;
        shared.smoothness = 0.31;
        DeviceProfile own;
        own.invertScrollDirection = false;
        own.button4Action = ButtonAction::customShortcut;
        own.buttonShortcuts[4] = MouseShortcut{40, 0x60000, "⌃⇧K"};
        own.setGestureButtonEnabled(4, true);
        state->deviceProfiles = {{"__global", shared}, {"1133-49291-7", own}};
        // Selects the mouse whose own profile was just stored, which makes that profile the active
        // one.
        state->activeDeviceID = std::string("1133-49291-7");
        state->isEnabled = false;
        state->launchAtLogin = true;
        language.choice = LanguageChoice::spanish;
        appearance.choice = "dark";
    }
};

// A record of the current version around `members` (the settings file's required ones first).
std::string exportWith(const std::string& members) {
    // deviceProfiles is the required member left out here: callers pass it in `members`, and
    // exportWith("") gives a record that lacks it. The comma is added only when something follows,
    // since JSON allows none before the closing brace.
    return R"({"corvelSettingsVersion": 1, "isEnabled": true, "launchAtLogin": false,
               "applyToAllNonAppleMice": true)" +
           (members.empty() ? std::string() : ", " + members) + "}";
}

struct BadFile {
    const char* what;
    // A std::string and not a C string, because the binary case contains zero bytes.
    std::string bytes;
    const char* reason;  // the English reason after "Could not import <path>: "
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of BadFile. It makes a failure show the short name of the case instead of the raw bytes of the
// struct.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.what;
}

struct RefusedImports : ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedImports, NameWhatIsWrongAndChangeNothing) {
    TransferWorld world;
    world.customise();
    // All of these are taken before the bad file is written, so that anything the import touches
    // shows as a difference. The settings are customised first, because a fall back to the
    // defaults would otherwise look like no change.
    const SettingsExport before = world.transfer.current();
    const std::string fileBefore = world.read(world.settingsFile());
    const int writes = world.platform.fileSystem.writeCount();
    world.log.clear();

    const auto path = world.chosen("import.json");
    world.write(path, GetParam().bytes);
    const Status result = world.transfer.importFrom(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error, "Could not import " + path.string() + ": " + GetParam().reason);
    // The key is the untranslated pattern with its placeholders, by which the message can be
    // looked up in another language, while the error above is the finished English text.
    EXPECT_EQ(result.message.key, "Could not import %@: %@");

    EXPECT_EQ(world.transfer.current(), before);
    EXPECT_EQ(world.read(world.settingsFile()), fileBefore);
    EXPECT_EQ(world.platform.fileSystem.writeCount(), writes + 1);  // the test's own
    // A refused file is turned down before the settings in use are copied, so no kept file
    // appears.
    EXPECT_FALSE(world.platform.fileSystem.exists(world.keptFile()));
    EXPECT_TRUE(world.log.lines().empty());
}

// The cases run from no content, through text that is not JSON and JSON of another kind, to
// records with a wrong version or a damaged member. The truncated text is 17 characters long, so
// its error is at column 18, just past the end. The binary case states its length of 10, as a
// plain literal would stop at the first zero byte. Version 2 is refused for its number and not for
// its unknown members, while version 0 is called damaged because versions start at 1.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, RefusedImports,
    ::testing::Values(
        BadFile{"empty", "", "The file is empty."},
        BadFile{"blank", " \n\t\n", "The file is empty."},
        BadFile{"not JSON", "{\"isEnabled\": tru",
                "It does not read as JSON: parse error at line 1, column 18: syntax error while "
                "parsing value - invalid literal; last read: '\"isEnabled\": tru'"},
        BadFile{"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                "It does not read as JSON: parse error at line 1, column 1: syntax error while "
                "parsing value - invalid literal; last read: '?'"},
        BadFile{"another program's JSON",
                R"({"name": "dotfiles", "version": "1.0.0", "settings": {"theme": "dark"}})",
                "It is not a Corvel settings file."},
        BadFile{"a JSON array", "[true, false]", "It is not a Corvel settings file."},
        BadFile{"a newer version with unknown fields",
                R"({"corvelSettingsVersion": 2, "isEnabled": true, "launchAtLogin": false,
                    "applyToAllNonAppleMice": true, "deviceProfiles": {},
                    "applicationProfiles": [{"app": "org.gnome.Terminal", "profile": "x"}],
                    "wheelCurves": {"custom": [0.1, 0.4]}})",
                "It comes from a newer Corvel (settings version 2), and this one reads version "
                "1. Update Corvel to import it."},
        BadFile{"a version that is no number",
                R"({"corvelSettingsVersion": "1", "isEnabled": true, "launchAtLogin": false,
                    "applyToAllNonAppleMice": true, "deviceProfiles": {}})",
                "It is damaged: corvelSettingsVersion: expected an integer, found a string"},
        BadFile{"a version below the first",
                R"({"corvelSettingsVersion": 0, "isEnabled": true, "launchAtLogin": false,
                    "applyToAllNonAppleMice": true, "deviceProfiles": {}})",
                "It is damaged: corvelSettingsVersion: expected a version of 1 or more"},
        BadFile{"a required member missing", exportWith(""),
                "It is damaged: deviceProfiles: required member is missing"},
        BadFile{"a member of the wrong type",
                exportWith(R"("deviceProfiles": {"__global": {"smoothness": "soft"}})"),
                "It is damaged: deviceProfiles[\"__global\"].smoothness: expected a number, "
                "found a string"},
        BadFile{"an unknown feel",
                exportWith(R"("deviceProfiles": {"__global": {"scrollPreset": "balanced"}})"),
                "It is damaged: deviceProfiles[\"__global\"].scrollPreset: \"balanced\" is not "
                "a ScrollPreset value"},
        BadFile{
            "a key code out of range",
            exportWith(R"("deviceProfiles": {"m": {"buttonShortcuts": {"4":
                              {"keyCode": 70000, "modifiers": 0, "label": "K"}}}})"),
            "It is damaged: deviceProfiles[\"m\"].buttonShortcuts[\"4\"].keyCode: key code 70000 "
            "is outside 0 to 65535"},
        BadFile{"an unknown language", exportWith(R"("deviceProfiles": {}, "language": "fr")"),
                "It is damaged: language: unknown language \"fr\""},
        BadFile{"an unknown appearance",
                exportWith(R"("deviceProfiles": {}, "appearance": "sepia")"),
                "It is damaged: appearance: unknown appearance \"sepia\""}));

TEST(SettingsTransferTest, AnExportImportsBackExactlyAndKeepsWhatWasInForce) {
    TransferWorld world;
    world.customise();
    const SettingsExport original = world.transfer.current();
    const auto path = world.chosen("corvel-settings.json");
    ASSERT_TRUE(world.transfer.exportTo(path).ok());

    // The settings file's own record, by its own encoder, with the version and the choices.
    const auto exported = nlohmann::ordered_json::parse(world.read(path));
    // Parsed as ordered_json, which keeps the order of the file; the plain json type sorts by key,
    // and then the first key would say nothing about what was written first.
    EXPECT_EQ(exported.begin().key(), "corvelSettingsVersion");
    EXPECT_EQ(exported["corvelSettingsVersion"], 1);
    EXPECT_EQ(exported["language"], "es");
    EXPECT_EQ(exported["appearance"], "dark");
    auto settingsPart = exported;
    for (const char* extra : {"corvelSettingsVersion", "language", "appearance"})
        settingsPart.erase(extra);
    // Without the three extra members the export must equal the settings file, order of members
    // included. The state has already saved its changes to that file without being told to.
    EXPECT_EQ(settingsPart, nlohmann::ordered_json::parse(world.read(world.settingsFile())));

    // Elsewhere, everything back to the defaults; then the import.
    world.state->resetAllSettings();
    // The reset of the state does not cover these two choices, so they are changed by hand, to
    // values other than the exported ones.
    world.language.choice = LanguageChoice::system;
    world.appearance.choice = "light";
    // This is what the import must keep aside, and what the second import below has to bring back.
    const SettingsExport reset = world.transfer.current();
    const std::string resetFile = world.read(world.settingsFile());
    world.log.clear();
    ASSERT_TRUE(world.transfer.importFrom(path).ok());
    EXPECT_EQ(world.transfer.current(), original);
    // The selected mouse came along with the import, so its own profile is in force again and not
    // the shared one.
    EXPECT_EQ(world.state->getActiveProfile(), original.settings.deviceProfiles.at("1133-49291-7"));
    // The two choices must reach the user defaults as well, since the settings file does not hold
    // them.
    EXPECT_EQ(world.platform.userDefaults.values().at("CorvelLanguage"), "es");
    EXPECT_EQ(world.platform.userDefaults.values().at("CorvelAppearance"), "dark");
    EXPECT_EQ(world.platform.loginItems.status(), LoginItems::enabled);  // the login item follows
    // Compares the exact bytes: indented by two spaces, with a newline at the end, and without the
    // version and the two choices.
    EXPECT_EQ(world.read(world.settingsFile()), settingsPart.dump(2) + "\n");
    ASSERT_EQ(world.log.lines().size(), 1u);
    EXPECT_EQ(world.log.lines()[0], "Imported the settings from " + path.string() +
                                        "; the ones before are kept as " +
                                        world.keptFile().string());

    // What was in force before is kept as an export: importing it puts it back.
    SettingsExport kept;
    // The kept copy decodes as a full export, so it carries the language and appearance too, which
    // a plain copy of the settings file would lack.
    ASSERT_TRUE(SettingsExport::decode(world.read(world.keptFile()), kept).ok());
    EXPECT_EQ(kept, reset);
    // This imports from the very name under which an import keeps the settings in use. The bytes
    // have to be read before that copy is written; otherwise the import would bring back what is
    // already in force.
    ASSERT_TRUE(world.transfer.importFrom(world.keptFile()).ok());
    EXPECT_EQ(world.transfer.current(), reset);
    EXPECT_EQ(world.read(world.settingsFile()), resetFile);
}

TEST(SettingsTransferTest, AnImportSavesTheSettingsFileOnceWithEverySettingInIt) {
    TransferWorld world;
    const auto path = world.chosen("import.json");
    // Starts from the current settings and changes four members, so that saving after each
    // assignment would show as several writes.
    SettingsExport incoming = world.transfer.current();
    incoming.settings.isEnabled = false;
    incoming.settings.applyToAllNonAppleMice = false;
    // operator[] adds the profile "m" with default values and then sets one of them.
    incoming.settings.deviceProfiles["m"].smoothness = 0.9;
    incoming.settings.activeDeviceID = "m";
    world.write(path, *incoming.encode().value);
    std::vector<std::string> saved;
    world.platform.fileSystem.onReplace = [&](const std::filesystem::path& p, std::string_view b) {
        // An import also writes the copy of the old settings, so only writes to the settings file
        // itself are collected.
        if (p == world.settingsFile()) saved.emplace_back(b);
    };
    ASSERT_TRUE(world.transfer.importFrom(path).ok());
    ASSERT_EQ(saved.size(), 1u);
    // A single write is not enough: it must already hold all four changes, not a state halfway
    // through.
    EXPECT_EQ(AppSettings::fromJson(nlohmann::json::parse(saved[0])), incoming.settings);
}

TEST(SettingsTransferTest, RepairsWhatTheSettingsFileRepairsAndReadsACopyOfIt) {
    TransferWorld world;
    // Both choices are set to something the file does not mention, so the end of the test can tell
    // whether the import left them alone.
    world.language.choice = LanguageChoice::english;
    world.appearance.choice = "dark";
    const auto path = world.chosen("settings.json");
    // A copy of a settings file: no version, no choices; values out of range, a member this
    // Corvel does not know and a rule it cannot read beside one it can.
    world.write(path, R"({"isEnabled": true, "launchAtLogin": false,
        "applyToAllNonAppleMice": true, "futureToggle": true,
        "deviceProfiles": {"__global": {"smoothness": 5, "scrollPresetStrength": 0,
                                        "gestureButtonNumbers": [7, 1, 7, 40, 3]}},
        "applicationRules": [{"id": "steam", "mode": "Off"}, {"id": 7}]})");
    // The import succeeds although one rule is unreadable. As when the settings file is loaded,
    // the bad rule costs only itself.
    ASSERT_TRUE(world.transfer.importFrom(path).ok());
    ASSERT_EQ(world.state->applicationRules.get().size(), 1u);
    EXPECT_EQ(world.state->applicationRules.get()[0].id, "steam");
    // Searches for the line instead of counting, because the log has not been cleared and holds
    // other lines too, such as the one for the import.
    EXPECT_NE(std::find(world.log.lines().begin(), world.log.lines().end(),
                        "Dropped an application rule from the settings: applicationRules[1].id: "
                        "expected a string, found an integer"),
              world.log.lines().end());
    // The file names no selected mouse, so the active profile is the shared one from "__global".
    const DeviceProfile& profile = world.state->getActiveProfile();
    // Values out of range move to the nearest limit: a smoothness of 5 becomes 1.0, and a strength
    // of 0 becomes 0.5.
    EXPECT_DOUBLE_EQ(profile.smoothness, 1.0);
    EXPECT_DOUBLE_EQ(profile.scrollPresetStrength, 0.5);
    // From [7, 1, 7, 40, 3] the numbers 1 and 40 are dropped as out of range, the second 7 goes as
    // a duplicate, and the rest is sorted.
    EXPECT_EQ(profile.gestureButtonNumbers, (std::vector<int>{3, 7}));
    EXPECT_EQ(world.read(world.settingsFile()).find("futureToggle"), std::string::npos);
    // This machine's choices stay.
    EXPECT_EQ(world.language.choice.get(), LanguageChoice::english);
    EXPECT_EQ(world.appearance.choice.get(), "dark");
}

// A file too large to be settings, or one that never ends, is refused without reading it all.
TEST(SettingsTransferTest, AFileLargerThanAnySettingsIsRefused) {
    TransferWorld world;
    const std::string before = world.read(world.settingsFile());
    // This device yields zero bytes without end, so the import has to stop by counting what it
    // reads. The limit of 16777216 bytes is 16 MiB.
    const Status refused = world.transfer.importFrom("/dev/zero");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message.english().find("/dev/zero is larger than 16777216 bytes"),
              std::string::npos)
        << refused.message.english();
    EXPECT_EQ(world.read(world.settingsFile()), before);
    // Refused while reading, so no copy of the settings in use was made.
    EXPECT_EQ(world.read(world.keptFile()), "<missing>");
}

TEST(SettingsTransferTest, NothingChangesWhenTheSettingsInUseCannotBeKept) {
    TransferWorld world;
    const auto path = world.chosen("import.json");
    SettingsExport incoming = world.transfer.current();
    incoming.settings.isEnabled = false;
    // Written before the fault is switched on, as this write goes through the same file system and
    // would fail as well.
    world.write(path, *incoming.encode().value);
    const SettingsExport before = world.transfer.current();
    world.platform.fileSystem.failWritesNoSpace = true;
    const Status result = world.transfer.importFrom(path);
    ASSERT_FALSE(result.ok());
    // Only the start is compared, because the text after the last colon is the file system's own
    // reason.
    EXPECT_EQ(result.error.rfind("Could not import " + path.string() +
                                     ": the settings in use could not be kept as " +
                                     world.keptFile().string() + ": ",
                                 0),
              0u)
        << result.error;
    // The old settings must be kept before anything is applied. If the order were turned round,
    // this failure would leave the new settings in force with no way back.
    EXPECT_EQ(world.transfer.current(), before);
}

TEST(SettingsTransferTest, ExportAndImportSayWhichFileTheyCouldNotUse) {
    TransferWorld world;
    // The folder does not exist, and the export does not create it: it fails and names the path.
    // The import then finds no file at the same path, so one path serves both failures.
    const auto nowhere = world.chosen("missing-folder") / "settings.json";
    const Status exported = world.transfer.exportTo(nowhere);
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(
        exported.error.rfind("Could not export the settings to " + nowhere.string() + ": ", 0), 0u)
        << exported.error;
    const Status imported = world.transfer.importFrom(nowhere);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error.rfind("Could not import " + nowhere.string() + ": could not open", 0),
              0u)
        << imported.error;
}

}  // namespace
}  // namespace corvel
