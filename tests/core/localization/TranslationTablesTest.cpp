// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/TranslationTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimFileSystem.h"
#include "platform/Log.h"

namespace corvel {
namespace {

struct TranslationTablesTest : ::testing::Test {
    SimFileSystem files;
    std::filesystem::path directory = files.root() / "l10n";

    void SetUp() override { ASSERT_TRUE(files.createDirectories(directory).ok()); }
    void write(const std::string& name, std::string_view text) {
        ASSERT_TRUE(files.replaceAtomically(directory / name, text).ok());
    }
};

TEST_F(TranslationTablesTest, LooksUpByLanguageAndFallsBackToTheKey) {
    write("es.json", R"({"Paused": "En pausa", "Active": "Activo"})");
    write("en.json", R"({"Paused": "Paused, in English"})");
    const auto tables = TranslationTables::load(files, directory);

    EXPECT_EQ(tables->lookup("es", "Paused"), "En pausa");
    EXPECT_EQ(tables->lookup("en", "Paused"), "Paused, in English");
    EXPECT_EQ(tables->lookup("en", "Active"), "Active");
    EXPECT_EQ(tables->lookup("es", "Not in the table"), "Not in the table");
    EXPECT_EQ(tables->lookup("fr", "Paused"), "Paused");
}

TEST_F(TranslationTablesTest, ADesktopsWordingComesBeforeTheLanguageTable) {
    write("es.json", R"({"Next Space": "Espacio siguiente", "Paused": "En pausa"})");
    ASSERT_TRUE(files.createDirectories(directory / "linux").ok());
    write("linux/es.json", R"({"Next Space": "Área de trabajo siguiente"})");
    write("linux/en.json", R"({"Next Space": "Next Workspace"})");

    const auto onLinux = TranslationTables::load(files, directory, Wording::linuxDesktop);
    EXPECT_EQ(onLinux->lookup("es", "Next Space"), "Área de trabajo siguiente");
    EXPECT_EQ(onLinux->lookup("en", "Next Space"), "Next Workspace");
    EXPECT_EQ(onLinux->lookup("es", "Paused"), "En pausa") << "the language table fills the rest";
    EXPECT_EQ(onLinux->lookup("en", "Paused"), "Paused");

    // The interface's own wording never reads the desktop's.
    const auto standard = TranslationTables::load(files, directory);
    EXPECT_EQ(standard->lookup("en", "Next Space"), "Next Space");
    EXPECT_EQ(standard->lookup("es", "Next Space"), "Espacio siguiente");
}

TEST_F(TranslationTablesTest, BrokenOrMissingTablesShowTheKeysAndSaySoOnce) {
    ScopedLogCapture log;
    write("es.json", R"({"Paused": "En pausa",)");  // cut short
    write("en.json", R"(["Paused"])");              // not an object
    const auto broken = TranslationTables::load(files, directory);
    EXPECT_EQ(broken->lookup("es", "Paused"), "Paused");
    EXPECT_EQ(broken->lookup("en", "Paused"), "Paused");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Translation table " + (directory / "es.json").string() +
                                            " is not a JSON object; its texts show in English",
                                        "Translation table " + (directory / "en.json").string() +
                                            " is not a JSON object; its texts show in English"}));

    log.clear();
    const auto absent = TranslationTables::load(files, files.root() / "no-such-folder");
    EXPECT_EQ(absent->table("es"), nullptr);
    EXPECT_EQ(absent->lookup("es", "Paused"), "Paused");
    ASSERT_EQ(log.lines().size(), 2u) << "one line per table, not per lookup";
    EXPECT_TRUE(log.lines()[0].starts_with("Translation table " +
                                           (files.root() / "no-such-folder/es.json").string() +
                                           " could not be read: "));

    write("es.json", R"({"Paused": "En pausa"})");
    files.failReads = true;
    EXPECT_EQ(TranslationTables::load(files, directory)->lookup("es", "Paused"), "Paused");
}

TEST_F(TranslationTablesTest, EntriesThatAreNotTextShowTheKeyAndKeepTheRest) {
    const auto table =
        TranslationTables::parse(R"({"Paused": "En pausa", "Active": 3, "Off": "", "On": null})");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (TranslationTables::Table{{"Paused", "En pausa"}}));
}

}  // namespace
}  // namespace corvel
