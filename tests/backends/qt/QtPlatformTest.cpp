// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <thread>

#include <gio/gio.h>

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "backends/qt/QtApplicationEvents.h"
#include "backends/qt/QtBundleInfo.h"
#include "backends/qt/QtDescriptorWatcher.h"
#include "backends/qt/QtMotionPreferences.h"
#include "backends/qt/QtRunLoop.h"
#include "backends/qt/QtScreens.h"
#include "backends/qt/QtUserDefaults.h"
#include "backends/qt/QtWorkspace.h"

namespace corvel {
namespace {

// The real run loop runs on Qt's clock; these tests wait for work to happen (bounded by a
// generous timeout), never for a duration.
constexpr int patience = 5000;  // milliseconds

// A zero delay takes its turn among the posts, as on the simulated loop.
TEST(QtRunLoopTest, PostedWorkRunsOnALaterTurnInPostingOrder) {
    QtRunLoop loop;
    // The zero-delay post is queued second but records 3, so the expected {1, 3, 2} is plain queue
    // order. A loop that ran delayed work after all the posts would give {1, 2, 3}.
    std::vector<int> order;
    loop.post([&] { order.push_back(1); });
    loop.postAfter(0.0, [&] { order.push_back(3); });
    loop.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, patience));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST(QtRunLoopTest, RepeatingTimerFiresUntilInvalidatedEvenWithoutItsHandle) {
    QtRunLoop loop;
    int fired = 0;
    // Only a weak reference outlives the inner scope, so the later lock() succeeds only if
    // something other than the caller keeps the running timer alive.
    std::weak_ptr<Timer> weak;
    {
        auto timer = loop.scheduleTimer(0.001, true, RunLoop::Mode::commonModes, [&] { ++fired; });
        weak = timer;
    }
    EXPECT_EQ(loop.activeTimerCount(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, patience));
    auto timer = weak.lock();
    ASSERT_TRUE(timer);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    // The count is compared with this snapshot and not with 3, because more firings may have
    // happened before the wait returned.
    const int afterInvalidation = fired;
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, afterInvalidation);
}

// After its one firing the timer must report itself invalid and leave the loop's count, without a
// call to invalidate().
TEST(QtRunLoopTest, OneShotTimerFiresOnceAndInvalidatesItself) {
    QtRunLoop loop;
    int fired = 0;
    auto timer = loop.scheduleTimer(0.001, false, RunLoop::Mode::defaultMode, [&] { ++fired; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, patience));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

TEST(QtRunLoopTest, TimerMayInvalidateItselfWhileFiring) {
    QtRunLoop loop;
    int fired = 0;
    // Declared before it is assigned because the callback captures it by reference. The callback
    // runs only once the loop turns, when the assignment is done.
    std::shared_ptr<Timer> timer;
    timer = loop.scheduleTimer(0.001, true, RunLoop::Mode::commonModes, [&] {
        ++fired;
        timer->invalidate();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, patience));
    // Gives a timer with a one-millisecond period time for several more firings, so one that
    // survived its own invalidation would raise the count.
    QTest::qWait(10);
    EXPECT_EQ(fired, 1);
}

// Each scope ends one user of the file before the next opens it, so the values are read back by a
// fresh object and not by the one that set them.
TEST(QtUserDefaultsTest, TextsRoundTripAndOtherValuesReadAsAbsent) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    {
        QtUserDefaults defaults(path);
        EXPECT_FALSE(defaults.string("CorvelLanguage").has_value());
        defaults.setString("CorvelLanguage", "es");
        defaults.setString("CorvelAppearance", "dark");
    }
    {
        QSettings raw(path, QSettings::IniFormat);
        // Stored through QSettings as an int and not through setString(), this entry exists in the
        // file, yet string() has to report it as absent.
        raw.setValue("CorvelNumber", 7);
    }
    QtUserDefaults reopened(path);
    EXPECT_EQ(reopened.string("CorvelLanguage"), "es");
    EXPECT_EQ(reopened.string("CorvelAppearance"), "dark");
    EXPECT_FALSE(reopened.string("CorvelNumber").has_value());
}

TEST(QtScreensTest, ListsTheScreensWithFrameRateAndMain) {
    QtRunLoop loop;
    QtScreens screens(loop);
    const auto list = screens.screens();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
    // Must hold before the next line, since primaryScreen() is null when there is no screen.
    ASSERT_FALSE(list.empty());
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    const auto main = screens.mainScreen();
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->frame.width, geometry.width());
    EXPECT_EQ(main->frame.height, geometry.height());
    EXPECT_GT(main->maximumFramesPerSecond, 0);
    // Multiplying by 1.0 makes the int coordinates double; braces reject the implicit conversion
    // as narrowing. The centre must map to the main screen's number, while the far point below
    // lies on no screen.
    EXPECT_EQ(screens.displayContaining({geometry.center().x() * 1.0, geometry.center().y() * 1.0}),
              main->number);
    EXPECT_FALSE(screens.displayContaining({-100000.0, -100000.0}).has_value());
    EXPECT_FALSE(screens.displayLinksAvailable());
}

// Counts the frames it is given. The test holds the shared pointer, so the count stays readable
// after the link is invalidated.
class LinkTarget : public DisplayLinkTarget {
  public:
    void advance(DisplayLink& /*link*/) override { ++frames; }
    int frames = 0;
};

// The fallback is driven by a timer on the run loop, which makes the active timer count a measure
// of it: none while the new link is still paused, and none again after invalidate().
TEST(QtScreensTest, FallbackLinkTicksOnlyWhileUnpaused) {
    QtRunLoop loop;
    QtScreens screens(loop);
    auto target = std::make_shared<LinkTarget>();
    auto link = screens.createDisplayLink(*screens.mainScreen(), target);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isPaused());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    link->setPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->frames >= 2; }, patience));
    link->invalidate();
    EXPECT_FALSE(link->isValid());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

// QDesktopServices calls its handler by slot name through the meta-object, hence Q_OBJECT and a
// public slot. As the class is defined in a .cpp file, the .moc include at the end is needed too.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

TEST(QtWorkspaceTest, LocationsGoToTheDesktopsHandlerAndBadOnesAreRefused) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("corvel-test", &recorder, "open");
    QtWorkspace workspace;
    EXPECT_TRUE(workspace.openLocation("corvel-test:privacy?pane=1"));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.front().toString(), "corvel-test:privacy?pane=1");
    EXPECT_FALSE(workspace.openLocation("no scheme at all"));
    EXPECT_FALSE(workspace.openLocation(""));
    // The handler is registered for the whole process, so it is removed before the recorder it
    // points to goes out of scope.
    QDesktopServices::unsetUrlHandler("corvel-test");
}

// Without a shell the text with the semicolon is one plain argument, which /bin/true ignores. A
// program that does not exist must come back as a failed result.
TEST(QtWorkspaceTest, ProcessesStartWithoutAShell) {
    QtWorkspace workspace;
    EXPECT_TRUE(workspace.launchProcess("/bin/true", {"; rm -rf /"}).ok());
    EXPECT_FALSE(workspace.launchProcess("/nonexistent/program", {}).ok());
    EXPECT_FALSE(workspace.openApplication("org.example.App"));
}

TEST(QtBundleInfoTest, VersionAndBuildComeFromTheBuildAndEmptyValuesAreAbsent) {
    QtBundleInfo build;
    EXPECT_EQ(build.infoString(BundleInfo::shortVersionKey), CORVEL_EXPECTED_VERSION);
    const std::string buildId = build.infoString(BundleInfo::versionKey).value_or("");
    // A build id fixed by the configuration must match exactly. Otherwise a git checkout must give
    // twelve hex digits with an optional plus sign, and with neither the id is not checked.
    if (*CORVEL_EXPECTED_BUILD_ID != '\0') {
        EXPECT_EQ(buildId, CORVEL_EXPECTED_BUILD_ID);
    } else if (CORVEL_SOURCES_IN_GIT) {
        // The commit, abbreviated, marked when the sources differed from it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{12}\\+?$"))
                        .match(QString::fromStdString(buildId))
                        .hasMatch())
            << buildId;
    }
    EXPECT_EQ(build.link(BundleInfo::Link::issueTracker), CORVEL_EXPECTED_ISSUES_URL);
    QtBundleInfo empty(QtBundleInfo::Values{});
    EXPECT_FALSE(empty.infoString(BundleInfo::shortVersionKey).has_value());
    EXPECT_FALSE(empty.infoString("CFBundleName").has_value());
}

TEST(QtApplicationEventsTest, PostsFromOtherThreadsArriveOnTheMainThread) {
    NotificationCenter notifications;
    QtApplicationEvents events(notifications);
    std::thread::id receivedOn;
    NotificationCenter::UserInfo received;
    auto token = notifications.addObserver("probe", [&](const auto& info) {
        receivedOn = std::this_thread::get_id();
        received = info;
    });
    std::thread poster([&] { events.postFromAnyThread("probe", {{"k", "v"}}); });
    // Joining ends the posting thread but delivers nothing; the observer runs when the wait below
    // turns the main loop. Both captured variables are therefore written on the main thread, and
    // no lock is needed.
    poster.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, patience));
    EXPECT_EQ(receivedOn, std::this_thread::get_id());
    EXPECT_EQ(received.at("k"), "v");
}

TEST(QtDescriptorWatcherTest, ReadableDescriptorIsReportedOnTheLoopUntilTheWatchEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    QtDescriptorWatcher watcher;
    int reports = 0;
    auto watch = watcher.watchReadable(fds[0], [&] {
        // The byte has to be consumed, or the pipe would stay readable and the watcher would
        // report it again and again.
        char buffer[16];
        (void)read(fds[0], buffer, sizeof buffer);
        ++reports;
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // The byte is already in the pipe, but no loop turn has passed, so nothing may be reported
    // yet.
    EXPECT_EQ(reports, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, patience));
    // Ends the watch while the descriptor is still open. The second byte then makes the pipe
    // readable with nobody watching, and the count must stay at 1.
    watch.reset();
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    QTest::qWait(20);
    EXPECT_EQ(reports, 1);
    close(fds[0]);
    close(fds[1]);
}

TEST(QtMotionPreferencesTest, FollowsTheDesktopSettingOrIsOffWithoutOne) {
    QtMotionPreferences motion;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE)
               : nullptr;
    // The lookup comes first because g_settings_new() aborts the program when the schema is not
    // installed. Without the schema, reduced motion must read as off.
    if (schema == nullptr) {
        EXPECT_FALSE(motion.reduceMotion());
        return;
    }
    g_settings_schema_unref(schema);
    GSettings* settings = g_settings_new("org.gnome.desktop.interface");
    // The desktop stores the opposite sense: animations enabled means motion is not reduced.
    EXPECT_EQ(motion.reduceMotion(), !g_settings_get_boolean(settings, "enable-animations"));
    g_object_unref(settings);
}

}  // namespace
}  // namespace corvel

#include "QtPlatformTest.moc"
