// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/XdgLoginItems.h"

#include <gtest/gtest.h>

#include "backends/posix/PosixFileSystem.h"

#include <fstream>
#include <sstream>

#include "backends/linux/LinuxSettingsLocations.h"
#include "backends/sim/SimFileSystem.h"
#include "backends/sim/SimWorkspace.h"

namespace corvel {
namespace {

// Checks the login item, which is an autostart entry in a simulated file system, and the choice
// LinuxSettingsLocations makes when asked to show login items. Registering writes the entry and
// unregistering removes it, with the reported status following both. The settings tests pass in a
// desktop name and a program lookup, then see from the simulated workspace whether a program was
// launched or the autostart folder opened.
std::string read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct LoginItemWorld {
    SimFileSystem fileSystem;
    std::filesystem::path autostart = fileSystem.root() / "config" / "autostart";
    // Members are initialised in the order they are declared, so the file system and the folder
    // path must stay above the items built from them.
    XdgLoginItems items{fileSystem, autostart, "/opt/corvel/bin/corvel"};
};

TEST(XdgLoginItems, TheAutostartEntryIsTheLoginItem) {
    LoginItemWorld w;
    EXPECT_EQ(w.items.status(), LoginItems::notRegistered);
    // The autostart folder does not exist in a fresh world, so registering has to work on a first
    // login too.
    ASSERT_TRUE(w.items.registerItem().ok());  // creates the folder too
    EXPECT_EQ(w.items.status(), LoginItems::enabled);
    const std::string entry = read(w.items.entryPath());
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Corvel\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/corvel/bin/corvel\"\n"), std::string::npos);
    ASSERT_TRUE(w.items.unregisterItem().ok());
    EXPECT_EQ(w.items.status(), LoginItems::notRegistered);
    EXPECT_TRUE(w.items.unregisterItem().ok());  // already gone is fine
}

TEST(XdgLoginItems, AFailedWriteIsReportedAndLeavesNoEntry) {
    LoginItemWorld w;
    // Set before registering, so that the write itself fails; the status afterwards shows that no
    // partial entry passes for a registered item.
    w.fileSystem.failWritesNoSpace = true;
    const Status status = w.items.registerItem();
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(w.items.status(), LoginItems::notRegistered);
}

TEST(XdgLoginItems, ExecQuotesWhatDesktopEntriesReserve) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping apply. Quoting puts a backslash before a dollar sign, backtick, quote
    // or backslash, and the entry's string format then doubles each backslash: $HOME becomes
    // \\$HOME in the file, and one backslash becomes four. A space needs only the quotes, and a
    // percent sign is doubled because it would start a field code.
    const Case cases[] = {
        {"/usr/bin/corvel", "Exec=\"/usr/bin/corvel\""},
        {"/home/a b/corvel", "Exec=\"/home/a b/corvel\""},
        {"/x/$HOME/`id`/c", "Exec=\"/x/\\\\$HOME/\\\\`id\\\\`/c\""},
        {"/x/100%/c", "Exec=\"/x/100%%/c\""},
        {"/x/\"q\"\\/c", "Exec=\"/x/\\\\\"q\\\\\"\\\\\\\\/c\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto entry = XdgLoginItems::desktopEntry(c.path);
        ASSERT_TRUE(entry);
        // The newlines on both sides make the match a whole line, so extra text after the closing
        // quote would fail.
        EXPECT_NE(entry->find(std::string("\n") + c.exec + "\n"), std::string::npos) << *entry;
    }
    // A line break in the path would split the Exec line in two, so no entry is made at all.
    EXPECT_FALSE(XdgLoginItems::desktopEntry("/x/new\nline"));
}

TEST(LinuxSettingsLocations, EachDesktopOpensItsOwnStartupApplications) {
    using Place = LoginItemsPlace;
    struct Case {
        const char* desktop;
        std::vector<std::string> installed;
        std::optional<std::string> program;  // none: the autostart folder
        std::vector<std::string> arguments;
        Place place;
    };
    // The desktop name may be a colon-separated list, as in ubuntu:GNOME. On KDE, where two
    // programs are installed, systemsettings5 is the one expected, with the autostart page as its
    // argument.
    const Case cases[] = {
        {"ubuntu:GNOME", {"gnome-tweaks"}, "/usr/bin/gnome-tweaks", {}, Place::startupApplications},
        {"GNOME", {}, std::nullopt, {}, Place::autostartFolder},
        {"KDE",
         {"systemsettings5", "kcmshell5"},
         "/usr/bin/systemsettings5",
         {"kcm_autostart"},
         Place::autostartSettings},
        {"X-Cinnamon",
         {"cinnamon-session-properties"},
         "/usr/bin/cinnamon-session-properties",
         {},
         Place::startupApplications},
        // A desktop's tool is not offered on another desktop.
        {"XFCE", {"gnome-tweaks"}, std::nullopt, {}, Place::autostartFolder},
        {"", {"gnome-tweaks", "systemsettings"}, std::nullopt, {}, Place::autostartFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        SimFileSystem fileSystem;
        SimWorkspace workspace;
        // The space in the folder name makes the test cover the URI's encoding: it must appear as
        // %20.
        const auto autostart = fileSystem.root() / "my config" / "autostart";
        // Stands in for the search of installed programs: a name in the case's list gives a path
        // under /usr/bin, any other gives none.
        LinuxSettingsLocations locations(workspace, autostart, c.desktop,
                                         [&](std::string_view name) -> std::optional<std::string> {
                                             for (const std::string& program : c.installed) {
                                                 if (program == name) return "/usr/bin/" + program;
                                             }
                                             return std::nullopt;
                                         });
        EXPECT_EQ(locations.loginItemsPlace(), c.place);
        EXPECT_TRUE(locations.open(SettingsLocation::loginItems));
        // Exactly one of the two happens: a program is launched and no folder opened, or the
        // folder is opened and nothing launched.
        if (c.program) {
            ASSERT_EQ(workspace.launches.size(), 1u);
            EXPECT_EQ(workspace.launches[0].executablePath, *c.program);
            EXPECT_EQ(workspace.launches[0].arguments, c.arguments);
            EXPECT_TRUE(workspace.openedLocations.empty());
        } else {
            EXPECT_TRUE(workspace.launches.empty());
            ASSERT_EQ(workspace.openedLocations.size(), 1u);
            EXPECT_EQ(workspace.openedLocations[0], LinuxSettingsLocations::fileUri(autostart));
            EXPECT_NE(workspace.openedLocations[0].find("/my%20config/autostart"),
                      std::string::npos);
            EXPECT_TRUE(std::filesystem::is_directory(autostart)) << "made to be shown";
        }
    }
}

TEST(LinuxSettingsLocations, AStartupProgramThatFailsToStartFallsBackToTheFolder) {
    SimFileSystem fileSystem;
    SimWorkspace workspace;
    // The lookup below finds a program for every name, so only the failed launch can lead to the
    // folder.
    workspace.launchError = "gone";
    const auto autostart = fileSystem.root() / "autostart";
    LinuxSettingsLocations locations(workspace, autostart, "GNOME",
                                     [](std::string_view) { return "/usr/bin/gnome-tweaks"; });
    EXPECT_TRUE(locations.open(SettingsLocation::loginItems));
    EXPECT_EQ(workspace.openedLocations, std::vector{LinuxSettingsLocations::fileUri(autostart)});
    // Permissions have no place in a desktop's settings: the program shows its own guide.
    EXPECT_FALSE(locations.open(SettingsLocation::accessibility));
    // Still the one folder from the first call: a refused location opens nothing.
    EXPECT_EQ(workspace.openedLocations.size(), 1u);
}

}  // namespace
}  // namespace corvel
