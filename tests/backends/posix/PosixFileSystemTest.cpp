// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include "backends/sim/SimFileSystem.h"

namespace corvel {
namespace {

// An installed program finds its resources beside itself, wherever the installation was
// moved; a build that was never installed falls back to the source tree.
TEST(PosixFileSystemTest, ResourcesAreFoundRelativeToTheProgramThenInTheSourceTree) {
    SimFileSystem files;  // a scratch folder
    const auto prefix = files.root() / "opt" / "corvel";
    const auto installed = prefix / "share" / "corvel";
    const auto source = files.root() / "src" / "resources";
    ASSERT_TRUE(files.createDirectories(prefix / "bin").ok());
    ASSERT_TRUE(files.createDirectories(source).ok());

    const auto program = prefix / "bin" / "corvel";
    EXPECT_EQ(PosixFileSystem::resourcesDirectoryFor(program, "../share/corvel", source), source)
        << "not installed yet";
    ASSERT_TRUE(files.createDirectories(installed).ok());
    EXPECT_EQ(PosixFileSystem::resourcesDirectoryFor(program, "../share/corvel", source),
              installed);
    EXPECT_EQ(PosixFileSystem::resourcesDirectoryFor({}, "../share/corvel", source), source)
        << "the program's own path unknown";
    EXPECT_EQ(PosixFileSystem::resourcesDirectoryFor(files.root() / "elsewhere" / "corvel",
                                                     "../share/corvel", files.root() / "gone"),
              std::nullopt);
}

}  // namespace
}  // namespace corvel
