// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "BrokerThread.h"
#include "MockAccessInput.h"
#include "PrivateSystemBus.h"
#include "WaitingWatcher.h"
#include "backends/linux/LinuxSetupCheck.h"
#include "backends/linux/LinuxSetupProbe.h"

namespace corvel::test {
namespace {

using Grant = AccessBrokerClient::Grant;

// Equal to DeviceSpec's default parent; spelled out because addMouse() fills the struct by
// position and the parent comes first.
const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0";

// The setup check's facts as the real probe gathers them: from a broker that answers, refuses
// or is absent, from python3-dbusmock's logind and polkit on a private system bus, and from
// umockdev's nodes, with and without uinput.
class SetupProbeTest : public ::testing::Test {
  protected:
    // One bus serves the whole suite, so what a test sets on the mocks is still there for the next
    // one; SetUp() puts back what the tests rely on.
    static void SetUpTestSuite() { bus_ = new PrivateSystemBus(); }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override {
        // Each test gets a session of its own, "s1", "s2" and so on. A session that one test made
        // remote therefore stays out of the next test's way.
        static int sessions = 0;
        session = "s" + std::to_string(++sessions);
        bus().addSession(session, ::getuid(), true);
        // Moves every process to the new session, and the next line allows the action again after
        // a test that had it refused.
        bus().setSessionOfEveryProcess(session);
        bus().allowCorvel(true);
        // The pid keeps test processes running at the same time apart, the session keeps the tests
        // within one process apart.
        folder = std::filesystem::temp_directory_path() /
                 ("corvel-setup-" + std::to_string(::getpid()) + "-" + session);
        // gather() passes this folder as the sign of a running systemd; a test that wants systemd
        // absent removes it.
        std::filesystem::create_directories(folder / "systemd");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static PrivateSystemBus& bus() { return *bus_; }

    void startBroker() {
        AccessBrokerConfig config;
        config.systemBusAddress = bus().address();
        broker = std::make_unique<BrokerThread>(config);
    }

    MockAccessInput::Device addMouse(int number, const std::string& name) {
        // By position: parent, number, name, bus type, mouse, keyboard.
        return input.add({usb, number, name, BUS_USB, true, false});
    }

    LinuxSetupFacts gather() {
        LinuxSetupProbe::Config config;
        // Without startBroker() the probe gets a path in the temporary folder at which nothing
        // listens, so a broker installed on the machine is not asked.
        config.brokerSocketPath =
            broker ? broker->socketPath() : (folder / "no-broker.socket").string();
        config.brokerTimeout = std::chrono::seconds(20);
        config.systemBusAddress = bus().address();
        // These three paths also lie in the temporary folder, so the machine's own units, module
        // files and systemd do not affect the facts.
        config.brokerUnits = {folder / "corvel-access.socket"};
        config.bootLoadFiles = {folder / "corvel-uinput.conf"};
        config.systemdRunFolder = folder / "systemd";
        // Every other variable reads as unset, whatever the environment the tests run in holds.
        config.environment = [](std::string_view name) -> std::optional<std::string> {
            if (name == "WAYLAND_DISPLAY") return "wayland-0";
            if (name == "XDG_CURRENT_DESKTOP") return "GNOME";
            return std::nullopt;
        };
        config.trayHost = [] { return std::optional<bool>(true); };
        return LinuxSetupProbe(config).gather();
    }

    static SetupStatus status(const SetupReport& report, SetupCheckKind kind) {
        // `kind` must be in the report, as the result of find() is used without a check.
        return report.find(kind)->status;
    }

    static PrivateSystemBus* bus_;
    std::string session;
    std::filesystem::path folder;
    // Declared before the broker and so destroyed after it: the mocked nodes still exist while the
    // broker shuts down.
    MockAccessInput input;
    std::unique_ptr<BrokerThread> broker;
};

PrivateSystemBus* SetupProbeTest::bus_ = nullptr;

TEST_F(SetupProbeTest, ABrokerThatGrantsTheActiveSessionPassesEveryCheck) {
    input.addUinput();
    addMouse(3, "Ergo Trackball");
    startBroker();
    const LinuxSetupFacts facts = gather();
    EXPECT_TRUE(facts.socketPresent);
    EXPECT_TRUE(facts.brokerAnswered);
    EXPECT_EQ(facts.grant, Grant::granted);
    ASSERT_TRUE(facts.session.has_value());
    EXPECT_TRUE(facts.session->active);
    EXPECT_FALSE(facts.session->remote);
    EXPECT_EQ(facts.polkitAllows, true);
    EXPECT_TRUE(facts.uinputNode);
    EXPECT_EQ(facts.mice, std::vector<std::string>{"Ergo Trackball"});
    EXPECT_TRUE(facts.busyMice.empty());
    EXPECT_EQ(facts.sessionType, "wayland");

    const SetupReport report = LinuxSetupCheck::judge(facts);
    // The message is evaluated only if the expectation fails, and then firstFailed() has a result
    // to point at.
    EXPECT_FALSE(report.failed()) << report.firstFailed()->summary.english();
    EXPECT_EQ(report.find(SetupCheckKind::mice)->summary.english(), "1 mouse: Ergo Trackball.");
}

TEST_F(SetupProbeTest, ABrokerThatRefusesSaysWhyAndPolkitsAnswerExplainsIt) {
    input.addUinput();
    // Takes back what SetUp() allowed. Broker and probe are given the same bus address, so both
    // meet this answer.
    bus().allowCorvel(false);
    startBroker();
    const LinuxSetupFacts facts = gather();
    EXPECT_TRUE(facts.brokerAnswered);
    EXPECT_EQ(facts.grant, Grant::refused);
    EXPECT_FALSE(facts.grantReason.empty());
    EXPECT_EQ(facts.polkitAllows, false);

    const SetupReport report = LinuxSetupCheck::judge(facts);
    // Answering and granting are judged apart: a broker that refuses still passes its own check,
    // and the failure belongs to access.
    EXPECT_EQ(status(report, SetupCheckKind::broker), SetupStatus::passed);
    ASSERT_EQ(report.firstFailed()->kind, SetupCheckKind::access);
    EXPECT_EQ(report.firstFailed()->summary.key,
              "polkit does not allow Corvel's access for this session.");
}

TEST_F(SetupProbeTest, ARemoteSessionIsNamedAsTheReason) {
    input.addUinput();
    // polkit still allows the action, by SetUp(), so the refusal here comes from the session.
    bus().setSessionRemote(session, true);
    startBroker();
    const LinuxSetupFacts facts = gather();
    EXPECT_EQ(facts.grant, Grant::refused);
    ASSERT_TRUE(facts.session.has_value());
    EXPECT_TRUE(facts.session->remote);
    const SetupReport report = LinuxSetupCheck::judge(facts);
    const SetupCheckResult* failed = report.firstFailed();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->kind, SetupCheckKind::access);
    EXPECT_NE(failed->summary.key.find("remote session"), std::string::npos);
}

// No broker, no uinput module: both are named with their fixes, and nothing is opened.
TEST_F(SetupProbeTest, WithoutBrokerOrUinputBothCausesAreNamed) {
    addMouse(4, "Travel Mouse");
    // With this folder gone, the report blames the missing systemd for the broker, although the
    // socket is absent as well.
    std::filesystem::remove(folder / "systemd");
    const LinuxSetupFacts facts = gather();
    EXPECT_FALSE(facts.systemdRunning);
    EXPECT_FALSE(facts.socketPresent);
    EXPECT_FALSE(facts.brokerAnswered);
    EXPECT_FALSE(facts.uinputNode);
    EXPECT_FALSE(facts.uinputModule);

    const SetupReport report = LinuxSetupCheck::judge(facts);
    EXPECT_EQ(report.find(SetupCheckKind::broker)->summary.key,
              "systemd is not running here, so the access broker cannot start.");
    EXPECT_EQ(report.find(SetupCheckKind::uinput)->summary.key, "The uinput module is not loaded.");
    EXPECT_EQ(report.find(SetupCheckKind::uinput)->fix->command, "sudo modprobe uinput");
}

TEST_F(SetupProbeTest, WithUinputLoadedTheModuleFileIsNamedAndTheNodeFound) {
    input.addUinput();
    { std::ofstream(folder / "corvel-uinput.conf") << "uinput\n"; }
    // The inner block has closed the file, so its text is written out before the probe reads it.
    const LinuxSetupFacts facts = gather();
    EXPECT_TRUE(facts.uinputNode);
    EXPECT_TRUE(facts.uinputModule);
    EXPECT_TRUE(facts.uinputWritable);
    EXPECT_TRUE(facts.bootLoadsUinput);
}

TEST_F(SetupProbeTest, AMouseAnotherProgramHoldsIsNamedAndLetGoOfOtherwise) {
    input.addUinput();
    addMouse(5, "Ergo Trackball");
    // This node answers a grab with EBUSY while the first accepts it. The returned Device can be
    // dropped, since `input` keeps the node alive.
    addMouse(6, "Travel Mouse").node->setHeldElsewhere(true);
    const LinuxSetupFacts facts = gather();
    // A busy mouse is listed among the mice too, so there are two here and one of them in
    // busyMice.
    EXPECT_EQ(facts.mice.size(), 2U);
    EXPECT_EQ(facts.busyMice, std::vector<std::string>{"Travel Mouse"});
    const SetupReport report = LinuxSetupCheck::judge(facts);
    const SetupCheckResult* failed = report.firstFailed();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->summary.english(), "Held by another program: Travel Mouse.");
}

// The facts are gathered on the check's own thread; the report comes back on the loop that
// asked, through its watcher, and a check still running when the check goes is waited for.
TEST(LinuxSetupCheckRunTest, GathersOffTheLoopAndAnswersOnIt) {
    WaitingWatcher watcher;
    std::thread::id gatheredOn;
    // Runs on the check's thread and writes gatheredOn; the test reads it only after the report
    // has arrived, when the write is over.
    auto check = std::make_unique<LinuxSetupCheck>(watcher, [&] {
        gatheredOn = std::this_thread::get_id();
        LinuxSetupFacts facts;
        // Enough for the uinput check, the only one judged below; the other facts keep their
        // defaults.
        facts.uinputNode = true;
        return facts;
    });
    std::optional<SetupReport> report;
    std::thread::id answeredOn;
    check->run([&](SetupReport found) {
        answeredOn = std::this_thread::get_id();
        report = std::move(found);
    });
    // The answer is delivered on this thread, so the test has to let the watcher run until it
    // comes.
    ASSERT_TRUE(watcher.waitUntil([&] { return report.has_value(); }));
    EXPECT_NE(gatheredOn, std::this_thread::get_id());
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(report->find(SetupCheckKind::uinput)->status, SetupStatus::passed);

    // Nothing waits on the watcher between run() and reset(), so the check goes before its answer
    // could be delivered.
    bool late = false;
    check->run([&](SetupReport) { late = true; });
    check.reset();  // waits for the gathering; the answer is dropped
    EXPECT_FALSE(late);
}

}  // namespace
}  // namespace corvel::test
