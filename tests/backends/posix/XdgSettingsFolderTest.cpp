// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/XdgSettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "backends/sim/SimFileSystem.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts back what was there.
class ScopedEnvironment {
  public:
    // A null value unsets the variable. The value found at the first call for a name is the one
    // kept, so a test may change a variable repeatedly and still get the state from before the
    // test back.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restoring goes through set(), which finds each name already in the map and so inserts
    // nothing while the loop is walking it.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            set(name.c_str(), value ? value->c_str() : nullptr);
    }

  private:
    // An empty optional means the variable was not set at all, which is restored differently from
    // one set to an empty text.
    std::map<std::string, std::optional<std::string>> saved_;
};

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// code under test sees the whole text.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty text, the same as an empty file.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under `folder`, relative, with its text.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Throws when the folder does not exist, which fails the test. Directories are skipped, so an
    // empty subfolder does not show in a comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = read(entry.path());
        }
    }
    return files;
}

// Points HOME into a scratch folder and unsets both XDG variables, so no test reaches the real
// settings. The member order matters: home needs scratch, config needs home, and environment is
// destroyed first, putting the variables back before the scratch folder goes.
struct XdgSettingsFolderTest : ::testing::Test {
    XdgSettingsFolderTest() {
        environment.set("HOME", home.c_str());
        environment.set("XDG_CONFIG_HOME", nullptr);
        environment.set("XDG_DATA_HOME", nullptr);
    }
    // Reads the environment anew on each call, so a test can change a variable and look again. The
    // result is dereferenced unchecked, so the variables must yield a folder.
    XdgSettingsFolder folder() { return *XdgSettingsFolder::fromEnvironment(); }

    SimFileSystem scratch;
    fs::path home = scratch.root() / "home";
    fs::path config = home / ".config" / "corvel";
    ScopedEnvironment environment;
};

TEST_F(XdgSettingsFolderTest, OneFolderUnderTheConfigHome) {
    EXPECT_EQ(folder().folder(), config);
    environment.set("XDG_CONFIG_HOME", (scratch.root() / "cfg").c_str());
    environment.set("XDG_DATA_HOME", (scratch.root() / "data").c_str());
    EXPECT_EQ(folder().folder(), scratch.root() / "cfg" / "corvel");
    // The legacy places under the XDG folders and under the home, the home's own lower-case
    // folder among them now that it is not the folder.
    const std::vector<fs::path> legacy{scratch.root() / "data" / "Corvel",
                                       home / ".local" / "share" / "Corvel",
                                       scratch.root() / "cfg" / "Corvel",
                                       home / ".config" / "Corvel", home / ".config" / "corvel"};
    EXPECT_EQ(folder().legacyFolders(), legacy);
    environment.set("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(folder().folder(), config);
    // XDG_CONFIG_HOME is still the ignored relative path here, so without HOME nothing is left to
    // build a folder from.
    environment.set("HOME", nullptr);
    EXPECT_FALSE(XdgSettingsFolder::fromEnvironment().has_value());
}

// Everything the old layout held ends up in the one folder, once.
TEST_F(XdgSettingsFolderTest, MovesTheOldLayoutOnce) {
    write(home / ".local/share/Corvel/settings.json", "{\"v\":1}");
    write(home / ".local/share/Corvel/settings.json.unreadable", "{broken");
    write(home / ".config/Corvel/Corvel.conf", "[General]\nappearance=dark\n");
    write(config / "desktop-actions.conf", "nextSpace = <Super>Page_Down\n");

    // Three files move: the two settings files and Corvel.conf, which becomes preferences.conf.
    // The desktop-actions.conf already lies in the folder and is not counted.
    EXPECT_EQ(folder().migrateLegacyFolders().size(), 3u);
    const std::map<std::string, std::string> expected{
        {"settings.json", "{\"v\":1}"},
        {"settings.json.unreadable", "{broken"},
        {"preferences.conf", "[General]\nappearance=dark\n"},
        {"desktop-actions.conf", "nextSpace = <Super>Page_Down\n"}};
    EXPECT_EQ(contents(config), expected);
    EXPECT_FALSE(fs::exists(home / ".local/share/Corvel"));
    EXPECT_FALSE(fs::exists(home / ".config/Corvel"));

    EXPECT_TRUE(folder().migrateLegacyFolders().empty()) << "a second start moves nothing";
    EXPECT_EQ(contents(config), expected);
}

// What the folder holds is never replaced: a different legacy file is kept beside it under
// the next free name, an identical one is dropped.
TEST_F(XdgSettingsFolderTest, ConflictsLoseNothing) {
    write(config / "settings.json", "new");
    write(config / "settings.json.migrated", "kept earlier");
    write(config / "preferences.conf", "same");
    // The data home is handled before the config home. With .migrated taken, "old" gets
    // .migrated-2 and "older" then gets .migrated-3; Corvel.conf equals preferences.conf, so no
    // copy of it stays.
    write(home / ".local/share/Corvel/settings.json", "old");
    write(home / ".config/Corvel/Corvel.conf", "same");
    write(home / ".config/Corvel/settings.json", "older");

    const auto report = folder().migrateLegacyFolders();
    const std::map<std::string, std::string> expected{{"settings.json", "new"},
                                                      {"settings.json.migrated", "kept earlier"},
                                                      {"settings.json.migrated-2", "old"},
                                                      {"settings.json.migrated-3", "older"},
                                                      {"preferences.conf", "same"}};
    EXPECT_EQ(contents(config), expected);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], "Kept " + (home / ".local/share/Corvel/settings.json").string() + " as " +
                             (config / "settings.json.migrated-2").string() + ": " +
                             (config / "settings.json").string() + " already holds other settings");
    EXPECT_FALSE(fs::exists(home / ".config/Corvel"));
}

// A legacy name that is the folder itself (a link, a case-insensitive file system) is left be.
TEST_F(XdgSettingsFolderTest, TheFolderUnderAnotherNameIsLeftAlone) {
    write(config / "settings.json", "mine");
    fs::create_directories(home / ".local" / "share");
    // The legacy path now resolves to the settings folder itself. Migrating it would set
    // settings.json against itself, so the report must be empty and the link must survive.
    fs::create_directory_symlink(config, home / ".local/share/Corvel");

    EXPECT_TRUE(folder().migrateLegacyFolders().empty());
    EXPECT_EQ(contents(config), (std::map<std::string, std::string>{{"settings.json", "mine"}}));
    EXPECT_TRUE(fs::is_symlink(home / ".local/share/Corvel"));
}

}  // namespace
}  // namespace corvel
