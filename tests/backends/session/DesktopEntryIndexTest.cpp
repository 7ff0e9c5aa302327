// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/session/DesktopEntryIndex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Builds a small tree of desktop entries for each test: a user folder, a system folder and a
// Flatpak folder. The entries are chosen so that each row of the matching test is decided by a
// particular one of them.
class DesktopEntryIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() /
            ("corvel-entries-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, since stray entries
        // would change the matches.
        fs::remove_all(root);
        write("user/org.gnome.Nautilus.desktop",
              "[Desktop Entry]\nType=Application\nName=Files\nName[es]=Archivos\n"
              "Icon=org.gnome.Nautilus\nExec=nautilus --new-window %U\n");
        // Hidden in the user's folder: the system's entry of the same id is gone too.
        write("user/debian-uxterm.desktop", "[Desktop Entry]\nHidden=true\n");
        // On its own this entry would match the class UXTerm. The hidden one with the same id in
        // the user folder masks it, so such a window keeps its raw class.
        write("system/debian-uxterm.desktop",
              "[Desktop Entry]\nType=Application\nName=UXTerm\nExec=uxterm\n");
        write("system/debian-xterm.desktop",
              "[Desktop Entry]\nType=Application\nName=XTerm\nIcon=mini.xterm\nExec=xterm\n");
        write("system/firefox-esr.desktop",
              "[Desktop Entry]\nType=Application\nName=Firefox ESR\nIcon=firefox-esr\n"
              "Exec=/usr/lib/firefox-esr/firefox-esr %u\n");
        write("system/gimp.desktop",
              "[Desktop Entry]\nType=Application\nName=GNU Image Manipulation Program\n"
              "StartupWMClass=gimp-2.10\nExec=gimp-2.10 %U\nIcon=gimp\n");
        // The subfolder becomes part of the id, joined by a dash: kde4/kate.desktop is kde4-kate.
        // The command starts with env and an assignment, which must be skipped to find the program
        // kate.
        write(
            "system/kde4/kate.desktop",
            "[Desktop Entry]\nType=Application\nName=Kate\nExec=env LANG=C /usr/bin/kate -b %U\n");
        // This entry and the next claim the same window class, so neither may be picked and the
        // window resolves to the bare class "Shared".
        write("system/one.desktop",
              "[Desktop Entry]\nType=Application\nName=One\nStartupWMClass=Shared\n");
        write("system/two.desktop",
              "[Desktop Entry]\nType=Application\nName=Two\nStartupWMClass=Shared\n");
        write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://a/\n");
        write("flatpak/org.gnome.Maps.desktop",
              "[Desktop Entry]\nType=Application\nName=Maps\nIcon=org.gnome.Maps\n"
              "X-Flatpak=org.gnome.Maps\nExec=/usr/bin/flatpak run org.gnome.Maps\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& text) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // The folders go from highest to lowest precedence, the user's first. The languages make
    // Name[es] apply, giving "Archivos" for Files. The process lookup is replaced by a function
    // that knows only pid 4242, so no real process is consulted.
    DesktopEntryIndex index() {
        return DesktopEntryIndex(
            {root / "user", root / "system", root / "flatpak"}, {"es_ES", "es"},
            [](std::int64_t pid) { return pid == 4242 ? std::string("org.gnome.Maps") : ""; });
    }

    fs::path root;
};

// One window and the application it must resolve to. Where hasEntry is false, id and name are the
// window's own class or app id, unchanged.
struct Case {
    const char* what;
    WindowIdentity window;
    const char* id;
    const char* name;
    bool hasEntry;
};

TEST_F(DesktopEntryIndexTest, matchesWindowsToTheirEntriesElseKeepsTheRawClass) {
    const Case cases[] = {
        {"a desktop id the desktop names",
         {.desktopIds = {"org.gnome.Nautilus.desktop"}},
         "org.gnome.Nautilus",
         "Archivos",
         true},
        {"a Wayland app id", {.appId = "firefox-esr"}, "firefox-esr", "Firefox ESR", true},
        {"a class that is the id in another case",
         {.wmClass = "Firefox-esr", .wmInstance = "Navigator"},
         "firefox-esr",
         "Firefox ESR",
         true},
        {"StartupWMClass",
         {.wmClass = "Gimp-2.10", .wmInstance = "gimp-2.10"},
         "gimp",
         "GNU Image Manipulation Program",
         true},
        {"the class is the last part of a reverse-domain id",
         {.wmClass = "Nautilus"},
         "org.gnome.Nautilus",
         "Archivos",
         true},
        {"the class is the entry's name",
         {.wmClass = "XTerm", .wmInstance = "xterm"},
         "debian-xterm",
         "XTerm",
         true},
        {"the instance is the program the entry starts, behind env",
         {.wmClass = "Kate-editor", .wmInstance = "kate"},
         "kde4-kate",
         "Kate",
         true},
        {"a Flatpak read from the process",
         {.wmClass = "gnome-maps", .pid = 4242},
         "org.gnome.Maps",
         "Maps",
         true},
        {"a Flatpak the desktop names",
         {.appId = "maps", .flatpakId = "org.gnome.Maps"},
         "org.gnome.Maps",
         "Maps",
         true},
        {"two entries claim the class: neither is guessed",
         {.wmClass = "Shared"},
         "Shared",
         "Shared",
         false},
        {"an entry hidden in the user's folder",
         {.wmClass = "UXTerm", .wmInstance = "uxterm"},
         "UXTerm",
         "UXTerm",
         false},
        {"an unknown class",
         {.wmClass = "Frobnicator", .wmInstance = "frob"},
         "Frobnicator",
         "Frobnicator",
         false},
        {"an unknown app id",
         {.appId = "com.example.Thing"},
         "com.example.Thing",
         "com.example.Thing",
         false},
        {"a link entry is no application", {.wmClass = "Link"}, "Link", "Link", false},
    };
    // One index serves all the rows, so a lookup must not change the outcome of a later one.
    DesktopEntryIndex entries = index();
    for (const Case& c : cases) {
        const auto application = entries.resolve(c.window);
        // Even a window without a matching entry gives an application, so a missing result is an
        // error. The assertion also stops the test before the dereferences below.
        ASSERT_TRUE(application) << c.what;
        EXPECT_EQ(application->id, c.id) << c.what;
        EXPECT_EQ(application->name, c.name) << c.what;
        EXPECT_EQ(application->hasDesktopEntry, c.hasEntry) << c.what;
    }
}

TEST_F(DesktopEntryIndexTest, aWindowThatNamedNothingIsNoApplicationYet) {
    // A process id and a full-screen flag do not identify an application; with no class, app id or
    // desktop id the result is empty and not an application with a blank name.
    EXPECT_FALSE(index().resolve(WindowIdentity{.pid = 12, .fullScreen = true}));
}

TEST_F(DesktopEntryIndexTest, carriesTheWindowsProcessFullScreenAndIcon) {
    // The pid and the full-screen flag come from the window, while the icon comes from the matched
    // entry.
    const auto application =
        index().resolve({.wmClass = "XTerm", .wmInstance = "xterm", .pid = 77, .fullScreen = true});
    ASSERT_TRUE(application);
    EXPECT_EQ(application->pid, 77);
    EXPECT_TRUE(application->fullScreen);
    EXPECT_EQ(application->icon, "mini.xterm");
}

TEST_F(DesktopEntryIndexTest, anApplicationInstalledLaterIsFound) {
    DesktopEntryIndex entries = index();
    // This miss is part of the test: the same index is asked again after the file is added, so it
    // may not go on answering from what it knew before.
    EXPECT_FALSE(entries.resolve({.appId = "org.example.New"})->hasDesktopEntry);
    // File systems keep modification times coarsely: make sure the folder's changes.
    const auto before = fs::last_write_time(root / "system");
    write("system/org.example.New.desktop", "[Desktop Entry]\nType=Application\nName=New\n");
    // Moves the folder's time two seconds past the earlier one, so the change shows even where
    // times are kept in whole seconds.
    fs::last_write_time(root / "system", before + std::chrono::seconds(2));
    const auto application = entries.resolve({.appId = "org.example.New"});
    EXPECT_TRUE(application->hasDesktopEntry);
    EXPECT_EQ(application->name, "New");
}

TEST_F(DesktopEntryIndexTest, readsTheFlatpakOfAProcessFromItsControlGroup) {
    // The id is what stands between "app-flatpak-" and the last dash of the scope name:
    // app-flatpak-org.gnome.Maps-2718.scope gives org.gnome.Maps.
    write("proc/314/cgroup",
          "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
          "app-flatpak-org.gnome.Maps-2718.scope\n");
    write("proc/315/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n");
    EXPECT_EQ(DesktopEntryIndex::flatpakIdOfProcess(314, root / "proc"), "org.gnome.Maps");
    // Three ways to have no Flatpak, each giving an empty id: a process in an ordinary session
    // scope, one without a cgroup file, and pid 0.
    EXPECT_EQ(DesktopEntryIndex::flatpakIdOfProcess(315, root / "proc"), "");
    EXPECT_EQ(DesktopEntryIndex::flatpakIdOfProcess(316, root / "proc"), "");
    EXPECT_EQ(DesktopEntryIndex::flatpakIdOfProcess(0, root / "proc"), "");
}

// The preferred language es_MX beats es, and the untranslated name is kept beside it. The quoted
// command keeps its space, so the program is "run" and not "my"; the escape \s in the icon becomes
// a space. Name and Icon of the action group must not replace those of the main group.
TEST(DesktopEntryTest, readsOnlyTheMainGroupWithEscapesAndTheBestLanguage) {
    const auto entry = DesktopEntry::parse(
        "x",
        "# comment\n[Desktop Entry]\nType=Application\nName=Plain\nName[es]=Simple\n"
        "Name[es_MX]=Sencillo\nExec=\"/opt/my app/run\" --flag\nIcon=a\\sb\n"
        "[Desktop Action new]\nName=Other\nIcon=other\n",
        {"es_MX", "es"});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Sencillo");
    EXPECT_EQ(entry->untranslatedName, "Plain");
    EXPECT_EQ(entry->program, "run");
    EXPECT_EQ(entry->icon, "a b");
    // Without the main group, or without a name in it, there is no entry at all, even though the
    // type is given.
    EXPECT_FALSE(DesktopEntry::parse("x", "[Other]\nType=Application\nName=A\n", {}));
    EXPECT_FALSE(DesktopEntry::parse("x", "[Desktop Entry]\nType=Application\n", {}));
}

}  // namespace
}  // namespace corvel
