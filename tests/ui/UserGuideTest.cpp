// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <QRegularExpression>

#include "platform/SetupReport.h"
#include "ui/settings/GuideDocument.h"

namespace corvel {
namespace {

// The commands of Debian's base system (Priority required or important in Debian 12) that the
// guide may show, with the package each comes from. `sudo` is how the guide says "as root".
const std::map<std::string, std::string> baseSystem{
    {"apt", "apt"},      {"journalctl", "systemd"}, {"modprobe", "kmod"},
    {"rm", "coreutils"}, {"systemctl", "systemd"},  {"udevadm", "udev"}};

// A path that can't be opened raises no error and gives an empty string, so a test that relies on
// a file has to check what it got.
std::string read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The programs the package installs, by name, from its file list.
std::set<std::string> packagedPrograms() {
    std::set<std::string> programs;
    std::istringstream list(read(CORVEL_SOURCE_DIR "/tests/package/contents.txt"));
    for (std::string line; std::getline(list, line);) {
        for (const char* folder : {"usr/bin/", "usr/sbin/"}) {
            // Position 0 makes rfind test the start of the line alone. What follows the folder is
            // the name: usr/bin/corvel gives corvel.
            if (line.rfind(folder, 0) == 0) programs.insert(line.substr(std::strlen(folder)));
        }
    }
    return programs;
}

class UserGuideTest : public ::testing::TestWithParam<const char*> {
  protected:
    QString guide() const {
        return QString::fromStdString(read(std::string(CORVEL_SOURCE_DIR "/docs/") + GetParam()));
    }
};

// Every command the guide shows runs on a system with the package: the package installs it or
// Debian's base system has it.
TEST_P(UserGuideTest, ShowsOnlyCommandsThePackageOrTheBaseSystemHas) {
    const auto programs = packagedPrograms();
    // Stops here when the list can't be read: read() then returns nothing, and the packaged
    // commands below would all be reported as unknown.
    ASSERT_TRUE(programs.contains("corvel"));
    const QStringList commands = GuideDocument::commands(guide());
    // A floor on the count, so that an unreadable guide, or one that yields no commands, fails
    // instead of passing with a loop over nothing.
    EXPECT_GE(commands.size(), 8);
    for (const QString& command : commands) {
        QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // From "sudo modprobe uinput" this leaves modprobe as the program, which the base system
        // has. Arguments are not looked up.
        if (words.front() == QLatin1String("sudo")) words.pop_front();
        ASSERT_FALSE(words.isEmpty()) << command.toStdString();
        const std::string program = words.front().toStdString();
        EXPECT_TRUE(programs.contains(program) || baseSystem.contains(program))
            << GetParam() << ": " << command.toStdString();
    }
}

// A user's guide: no path of the source tree, no name only the code uses, and a section for
// every check the setup check makes, which the window opens on.
TEST_P(UserGuideTest, SpeaksToTheUserAndHasASectionForEveryCheck) {
    const QString text = guide();
    // A folder counts at the start of the text or after white space, a backtick or a parenthesis.
    // So docs/ is caught at the start of any line, the newline being white space, but /usr/src/ is
    // not, as a slash precedes src.
    static const QRegularExpression sourceTree(
        QStringLiteral(R"((^|[\s`(])(scripts|docs|src|resources|tests|build)/)"));
    EXPECT_FALSE(sourceTree.match(text).hasMatch())
        << sourceTree.match(text).captured().toStdString();
    for (const char* internal :
         {"missionControl", "appExpose", "launchpad", "nextSpace", "previousSpace", "showDesktop",
          "playPause", "cmake", "install-access-helper", "Mission Control", "Exposé",
          "Launchpad"}) {
        EXPECT_FALSE(text.contains(QLatin1String(internal))) << GetParam() << ": " << internal;
    }
    QStringList sections;
    for (const QVariant& block : GuideDocument::blocks(text, QStringLiteral("monospace"))) {
        const QVariantMap map = block.toMap();
        if (map.value("type") == QLatin1String("heading"))
            sections.append(map.value("section").toString());
    }
    // A section is found by the raw value of its check, so a kind added to the list needs a
    // section of exactly that name in both languages.
    for (const SetupCheckKind kind : allSetupCheckKinds)
        EXPECT_TRUE(sections.contains(QString::fromLatin1(rawValue(kind)))) << rawValue(kind);
    // Its own links lead to its sections.
    for (const QVariant& block : GuideDocument::blocks(text, QStringLiteral("monospace"))) {
        // A block without runs gives an empty list here, and a run that is no link has an empty
        // href.
        for (const QVariant& run : block.toMap().value("runs").toList()) {
            const QString href = run.toMap().value("href").toString();
            if (href.isEmpty()) continue;
            // A web address or a link to another file fails here; #broker is looked up as broker.
            ASSERT_TRUE(href.startsWith(QLatin1Char('#'))) << href.toStdString();
            EXPECT_TRUE(sections.contains(href.mid(1))) << href.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, UserGuideTest,
                         ::testing::Values("linux-permissions.md", "linux-permissions.es.md"),
                         [](const auto& info) {
                             // GoogleTest takes no dashes or dots in these names, so the file name
                             // can't serve as it is. A further language needs its own branch, or
                             // it would be a second "English".
                             return std::string(info.param).find(".es.") != std::string::npos
                                        ? std::string("Spanish")
                                        : std::string("English");
                         });

TEST(GuideDocumentTest, ReadsHeadingsParagraphsListsCodeAndTables) {
    const QVariantList blocks = GuideDocument::blocks(
        QStringLiteral("# Title\n\n<!-- section: broker -->\n## The broker\n\nRun `corvel` "
                       "**now**, see [below](#broker).\n\n- one\n- two\n\n```sh\n# a comment\n"
                       "sudo modprobe uinput\ncorvel --check\n```\n\n| A | B |\n|---|---|\n| c | "
                       "d |\n"),
        QStringLiteral("Mono"));
    // Two headings, a paragraph, two list items, a code block and a table: the section marker
    // makes no block but names the heading after it. The checks below index up to 6, so a shorter
    // list must end the test.
    ASSERT_EQ(blocks.size(), 7);
    EXPECT_EQ(blocks[0].toMap()["section"], "");
    EXPECT_EQ(blocks[1].toMap()["section"], "broker");
    EXPECT_EQ(blocks[1].toMap()["level"], 2);
    const QVariantMap paragraph = blocks[2].toMap();
    EXPECT_TRUE(paragraph["hasLinks"].toBool());
    EXPECT_TRUE(
        paragraph["html"].toString().contains("<span style=\"font-family:'Mono'\">corvel</span>"));
    EXPECT_TRUE(paragraph["html"].toString().contains("<b>now</b>"));
    EXPECT_EQ(blocks[3].toMap()["type"], "item");
    EXPECT_EQ(blocks[3].toMap()["marker"], QString::fromUtf8("•"));
    EXPECT_EQ(blocks[5].toMap()["type"], "code");
    EXPECT_EQ(blocks[5].toMap()["text"], "# a comment\nsudo modprobe uinput\ncorvel --check");
    // The header and the row "c, d"; the line of dashes is not a row.
    EXPECT_EQ(blocks[6].toMap()["rows"].toList().size(), 2);
    // Commands come from the fence marked sh, without its comment line; the fence with no language
    // gives none.
    EXPECT_EQ(GuideDocument::commands(QStringLiteral("```sh\n# a comment\nsudo modprobe uinput\n"
                                                     "```\n\n```\nnot = a command\n```\n")),
              QStringList{"sudo modprobe uinput"});
}

}  // namespace
}  // namespace corvel
