#include "platform/linux/XdgLoginItems.h"

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"

#include <fstream>
#include <sstream>

#include "platform/linux/LinuxSettingsLocations.h"
#include "platform/sim/SimFileSystem.h"

namespace corvel {
namespace {

std::string read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct LoginItemWorld {
    SimFileSystem fileSystem;
    std::filesystem::path autostart = fileSystem.root() / "config" / "autostart";
    XdgLoginItems items{fileSystem, autostart, "/opt/corvel/bin/corvel"};
};

TEST(XdgLoginItems, TheAutostartEntryIsTheLoginItem) {
    LoginItemWorld w;
    EXPECT_EQ(w.items.status(), LoginItems::notRegistered);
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
        EXPECT_NE(entry->find(std::string("\n") + c.exec + "\n"), std::string::npos) << *entry;
    }
    EXPECT_FALSE(XdgLoginItems::desktopEntry("/x/new\nline"));
}

TEST(LinuxSettingsLocations, PermissionsOpenThePageAndLoginItemsTheAutostartFolder) {
    SimFileSystem fileSystem;
    std::vector<std::string> opened;
    const auto autostart = fileSystem.root() / "my config" / "autostart";
    LinuxSettingsLocations locations("/usr/share/doc/corvel/linux-permissions.md", autostart,
                                     [&](const std::string& uri) {
                                         opened.push_back(uri);
                                         return true;
                                     });
    EXPECT_TRUE(locations.open(SettingsLocation::accessibility));
    EXPECT_TRUE(locations.open(SettingsLocation::inputMonitoring));
    EXPECT_TRUE(locations.open(SettingsLocation::loginItems));
    EXPECT_TRUE(std::filesystem::is_directory(autostart));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "file:///usr/share/doc/corvel/linux-permissions.md");
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(opened[2], LinuxSettingsLocations::fileUri(autostart));
    EXPECT_NE(opened[2].find("/my%20config/autostart"), std::string::npos);
    PosixFileSystem files;
    EXPECT_TRUE(std::filesystem::exists(LinuxSettingsLocations::defaultPermissionsPage(files)));
}

}  // namespace
}  // namespace corvel
