// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

#include "BrokerThread.h"
#include "MockAccessInput.h"
#include "PrivateSystemBus.h"
#include "WaitingWatcher.h"
#include "backends/linux/AccessBrokerClient.h"
#include "backends/linux/BrokerInputAccess.h"
#include "backends/linux/access/AccessRequest.h"
#include "backends/linux/access/MessageSocket.h"
#include "backends/linux/access/WireWriter.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimRunLoop.h"
#include "platform/Event.h"

namespace corvel::test {
namespace {

using access::BrokerMessage;
using access::ListedMouse;
using access::MessageType;
using access::RequestError;
using access::RevokeReason;
using Grant = AccessBrokerClient::Grant;
using Spec = MockAccessInput::DeviceSpec;

const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0";
const std::string uhid = "/devices/virtual/misc/uhid/0005:046D:B023.0001";
const std::string uinputDevices = "/devices/virtual/input";

// The descriptor is the node at `path` (umockdev gives each node a pty of its own).
bool sameNode(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino;
}

// The next event readable on `fd` within a generous deadline.
std::optional<input_event> readEvent(int fd, int timeoutMs = 20000) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) != 1) return std::nullopt;
    input_event event{};
    if (::read(fd, &event, sizeof event) != sizeof event) return std::nullopt;
    return event;
}

// One bus for the suite: starting the daemon and two mocks takes a while. Each test uses a
// session of its own and sets polkit's and logind's answers itself.
class AccessBrokerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bus_ = new PrivateSystemBus(); }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override {
        static int sessions = 0;
        session = "c" + std::to_string(++sessions);
        bus().addSession(session, ::getuid(), true);
        bus().setSessionOfEveryProcess(session);
        bus().allowCorvel(true);
        input.addUinput();
    }

    static PrivateSystemBus& bus() { return *bus_; }

    void startBroker(std::chrono::microseconds idle = std::chrono::hours(1)) {
        AccessBrokerConfig config;
        config.systemBusAddress = bus().address();
        config.idleTimeout = idle;
        broker = std::make_unique<BrokerThread>(config);
        client = std::make_unique<AccessBrokerClient>(
            watcher, AccessBrokerClient::Config{broker->socketPath(), std::chrono::seconds(20)});
    }

    MockAccessInput::Device addMouse(int number, const std::string& parent = usb,
                                     std::uint16_t bus = BUS_USB, bool announce = false) {
        return input.add(Spec{parent, number, "Mouse " + std::to_string(number), bus, true, false},
                         announce);
    }
    MockAccessInput::Device addKeyboard(int number, bool announce = false) {
        return input.add(
            Spec{usb, number, "Keyboard " + std::to_string(number), BUS_USB, false, true},
            announce);
    }

    std::vector<ListedMouse> listMice() {
        std::optional<Result<std::vector<ListedMouse>>> answer;
        EXPECT_TRUE(client->listMice([&](auto result) { answer = std::move(result); }).ok());
        EXPECT_TRUE(watcher.waitUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer && answer->ok()) << (answer ? answer->error : "no answer");
        return answer && answer->ok() ? *answer->value : std::vector<ListedMouse>{};
    }

    std::uint32_t idOf(const MockAccessInput::Device& device) {
        for (const auto& mouse : listMice()) {
            if (mouse.syspath == device.syspath) return mouse.id;
        }
        ADD_FAILURE() << device.syspath << " is not listed";
        return 0;
    }

    Result<UniqueFd> open(std::optional<std::uint32_t> mouseId) {
        std::optional<Result<UniqueFd>> answer;
        auto done = [&](Result<UniqueFd> result) { answer = std::move(result); };
        const Status sent = mouseId ? client->openMouse(*mouseId, done) : client->openUinput(done);
        if (!sent.ok()) return Result<UniqueFd>::failure(sent.error);
        EXPECT_TRUE(watcher.waitUntil([&] { return answer.has_value(); }));
        if (!answer) return Result<UniqueFd>::failure("no answer");
        return std::move(*answer);
    }

    static PrivateSystemBus* bus_;
    std::string session;
    MockAccessInput input;
    WaitingWatcher watcher;
    std::unique_ptr<BrokerThread> broker;
    std::unique_ptr<AccessBrokerClient> client;
};

PrivateSystemBus* AccessBrokerTest::bus_ = nullptr;

TEST_F(AccessBrokerTest, GivesAPeerInTheActiveSessionItsMiceAndUinput) {
    const auto mouse = addMouse(3);
    const auto bluetooth = addMouse(4, uhid, BUS_BLUETOOTH);
    addKeyboard(5);
    input.add(Spec{usb, 6, "Gaming mouse with keys", BUS_USB, true, true});
    addMouse(7, uinputDevices, BUS_USB);                               // a clone of Corvel's
    addMouse(8, "/devices/virtual/misc/uhid/0003:1:2.0001", BUS_USB);  // uhid, not Bluetooth
    input.add(Spec{uinputDevices, 9, "Corvel virtual keyboard", BUS_VIRTUAL, false, true});
    startBroker();

    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    const auto mice = listMice();
    ASSERT_EQ(mice.size(), 2U);
    EXPECT_EQ(mice[0].syspath, mouse.syspath);
    EXPECT_EQ(mice[1].syspath, bluetooth.syspath);
    EXPECT_NE(mice[0].id, mice[1].id);

    for (const auto& [listed, device] :
         {std::pair{mice[0], mouse}, std::pair{mice[1], bluetooth}}) {
        auto fd = open(listed.id);
        ASSERT_TRUE(fd.ok()) << fd.error;
        EXPECT_TRUE(sameNode(fd.value->get(), device.devnode));
        // Read only: the client cannot inject into the mouse through it.
        EXPECT_EQ(::fcntl(fd.value->get(), F_GETFL) & O_ACCMODE, O_RDONLY);
        device.node->move(5);
        const auto event = readEvent(fd.value->get());
        ASSERT_TRUE(event);
        EXPECT_EQ(event->type, EV_REL);
        EXPECT_EQ(event->value, 5);
    }
    auto uinput = open(std::nullopt);
    ASSERT_TRUE(uinput.ok()) << uinput.error;
    EXPECT_TRUE(sameNode(uinput.value->get(), "/dev/uinput"));
    EXPECT_TRUE(broker->logged("Access granted to pid " + std::to_string(::getpid())));
}

struct PeerCase {
    const char* name;
    bool polkitAllows;
    bool sessionIsOurs;
    bool inASession;      // else GetSessionByPID fails
    bool userHasDisplay;  // the fallback for a process outside any session
    bool active;
    Grant expected;
    const char* reasonPart;
};

class AccessBrokerPeers : public AccessBrokerTest,
                          public ::testing::WithParamInterface<PeerCase> {};

TEST_P(AccessBrokerPeers, DecidesFromLogindAndPolkit) {
    const PeerCase& c = GetParam();
    const uid_t owner = c.sessionIsOurs ? ::getuid() : ::getuid() + 1000;
    const std::string id = session + "x";
    bus().addSession(id, owner, c.active);
    bus().setSessionOfEveryProcess(c.inASession ? id : "");
    bus().setUserDisplay(::getuid(), c.userHasDisplay ? id : "");
    bus().allowCorvel(c.polkitAllows);
    addMouse(3);
    startBroker();

    EXPECT_EQ(client->connect(), c.expected) << client->grantReason();
    EXPECT_NE(client->grantReason().find(c.reasonPart), std::string::npos) << client->grantReason();
    if (c.expected == Grant::refused) {
        EXPECT_FALSE(client->connected());
        EXPECT_TRUE(broker->logged("Refused pid " + std::to_string(::getpid())));
        EXPECT_FALSE(client->listMice([](auto) {}).ok());
    } else if (c.expected == Grant::inactive) {
        std::optional<Result<std::vector<ListedMouse>>> answer;
        ASSERT_TRUE(client->listMice([&](auto result) { answer = std::move(result); }).ok());
        ASSERT_TRUE(watcher.waitUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(answer->ok());
        EXPECT_EQ(answer->error, "Your session is not the active one");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessBrokerPeers,
                         ::testing::Values(PeerCase{"polkitSaysNo", false, true, true, false, true,
                                                    Grant::refused, "polkit"},
                                           PeerCase{"anotherUsersSession", true, false, true, false,
                                                    true, Grant::refused, "another user"},
                                           PeerCase{"noSessionAtAll", true, true, false, false,
                                                    true, Grant::refused, "no login session"},
                                           PeerCase{"inactiveSession", true, true, true, false,
                                                    false, Grant::inactive, "not the active one"},
                                           PeerCase{"outsideASessionWithTheUsersDisplayActive",
                                                    true, true, false, true, true, Grant::granted,
                                                    ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessBrokerTest, OpensOnlyWhatItListedAndUdevStillCallsAMouse) {
    const auto mouse = addMouse(3);
    const auto becomesKeyboard = addMouse(4);
    const auto unplugged = addMouse(5);
    startBroker();
    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    const std::uint32_t keyboardId = idOf(becomesKeyboard);
    const std::uint32_t unpluggedId = idOf(unplugged);
    input.setProperty(becomesKeyboard, "ID_INPUT_KEYBOARD", "1");
    input.remove(unplugged);
    input.forget(unplugged);

    struct Case {
        std::uint32_t id;
        const char* error;
    };
    for (const Case& c : {Case{999, "No listed mouse has that number"},
                          Case{access::uinputId, "No listed mouse has that number"},
                          Case{keyboardId, "That device is no longer a mouse udev lists"},
                          Case{unpluggedId, "No listed mouse has that number"}}) {
        auto fd = open(c.id);
        EXPECT_FALSE(fd.ok()) << "mouse " << c.id;
        EXPECT_EQ(fd.error, c.error) << "mouse " << c.id;
    }
    EXPECT_TRUE(open(idOf(mouse)).ok());
}

TEST_F(AccessBrokerTest, RevokesWhatItOpenedWhenTheSessionStopsBeingActive) {
    const auto first = addMouse(3);
    const auto second = addMouse(4);
    const auto untouched = addMouse(5);
    const auto keyboard = addKeyboard(6);
    startBroker();
    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    std::vector<std::pair<std::uint32_t, RevokeReason>> revoked;
    std::vector<bool> sessions;
    auto revokedToken = client->revoked.subscribe(
        [&](std::uint32_t id, RevokeReason reason) { revoked.emplace_back(id, reason); });
    auto sessionToken =
        client->sessionActiveChanged.subscribe([&](bool active) { sessions.push_back(active); });
    const std::uint32_t firstId = idOf(first);
    const std::uint32_t secondId = idOf(second);
    const std::uint32_t untouchedId = idOf(untouched);
    auto firstFd = open(firstId);
    auto secondFd = open(secondId);
    ASSERT_TRUE(firstFd.ok() && secondFd.ok());
    ASSERT_TRUE(client->watchModifiers(true).ok());

    bus().setSessionActive(session, false);
    ASSERT_TRUE(watcher.waitUntil([&] { return !sessions.empty(); }));
    EXPECT_EQ(sessions, std::vector<bool>{false});
    EXPECT_EQ(client->grant(), Grant::inactive);
    const std::vector<std::pair<std::uint32_t, RevokeReason>> expected{
        {firstId, RevokeReason::sessionInactive}, {secondId, RevokeReason::sessionInactive}};
    EXPECT_EQ(revoked, expected);
    // Exactly the descriptors it passed, and nothing else it holds.
    EXPECT_EQ(first.node->revokes(), 1);
    EXPECT_EQ(second.node->revokes(), 1);
    EXPECT_EQ(untouched.node->revokes(), 0);
    EXPECT_EQ(keyboard.node->revokes(), 0);
    first.node->move(1);
    EXPECT_FALSE(readEvent(firstFd.value->get(), 0)) << "the revoked descriptor still reads";
    auto refused = open(untouchedId);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, "Your session is not the active one");

    bus().setSessionActive(session, true);
    ASSERT_TRUE(watcher.waitUntil([&] { return sessions.size() == 2; }));
    EXPECT_EQ(sessions, (std::vector<bool>{false, true}));
    EXPECT_EQ(client->grant(), Grant::granted);
    auto again = open(firstId);
    ASSERT_TRUE(again.ok()) << again.error;

    // The next switch takes back what was opened since, once more.
    bus().setSessionActive(session, false);
    ASSERT_TRUE(watcher.waitUntil([&] { return sessions.size() == 3; }));
    EXPECT_EQ(revoked.size(), 3u);
    EXPECT_EQ(first.node->revokes(), 2);
    EXPECT_EQ(second.node->revokes(), 1);
    first.node->move(1);
    EXPECT_FALSE(readEvent(again.value->get(), 0)) << "the revoked descriptor still reads";
}

TEST_F(AccessBrokerTest, RevokesWhenThePeerReleasesOrGoes) {
    const auto released = addMouse(3);
    const auto kept = addMouse(4);
    startBroker();
    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    auto releasedFd = open(idOf(released));
    auto keptFd = open(idOf(kept));
    ASSERT_TRUE(releasedFd.ok() && keptFd.ok());

    ASSERT_TRUE(client->releaseMouse(idOf(released)).ok());
    EXPECT_TRUE(released.node->waitForRevokes(1));
    EXPECT_EQ(kept.node->revokes(), 0);
    client->disconnect();
    EXPECT_TRUE(kept.node->waitForRevokes(1));
}

TEST_F(AccessBrokerTest, RevokesEverythingWhenItStops) {
    const auto mouse = addMouse(3);
    startBroker();
    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    std::vector<RevokeReason> reasons;
    std::vector<std::string> ends;
    auto revokedToken = client->revoked.subscribe(
        [&](std::uint32_t, RevokeReason reason) { reasons.push_back(reason); });
    auto endToken =
        client->disconnected.subscribe([&](const std::string& why) { ends.push_back(why); });
    ASSERT_TRUE(open(idOf(mouse)).ok());

    broker->join();
    EXPECT_EQ(mouse.node->revokes(), 1);
    ASSERT_TRUE(watcher.waitUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(reasons, std::vector<RevokeReason>{RevokeReason::brokerStopping});
    EXPECT_EQ(client->grant(), Grant::unavailable);
}

TEST_F(AccessBrokerTest, SaysWhenTheBrokerIsNotInstalled) {
    AccessBrokerClient absent(watcher, {"/run/corvel-test-nothing-here/access.socket"});
    EXPECT_FALSE(absent.installed());
    EXPECT_EQ(absent.connect(), Grant::unavailable);
    EXPECT_EQ(absent.grantReason(), "The access broker is not installed");
    EXPECT_FALSE(absent.openUinput([](auto) {}).ok());
}

TEST_F(AccessBrokerTest, StreamsTheModifierKeysAndNothingElse) {
    const auto keyboard = addKeyboard(5);
    startBroker();
    ASSERT_EQ(client->connect(), Grant::granted) << client->grantReason();
    std::vector<ModifierSet> seen;
    auto token = client->modifiersChanged.subscribe([&](ModifierSet m) { seen.push_back(m); });
    ASSERT_TRUE(client->watchModifiers(true).ok());
    ASSERT_TRUE(keyboard.node->waitForReader());

    keyboard.node->key(KEY_A, 1);
    keyboard.node->key(KEY_LEFTALT, 1);
    ASSERT_TRUE(watcher.waitUntil([&] { return seen.size() == 1; }));
    keyboard.node->key(KEY_A, 0);
    const auto plugged = addKeyboard(6, true);
    ASSERT_TRUE(plugged.node->waitForReader());
    plugged.node->key(KEY_RIGHTCTRL, 1);
    plugged.node->key(KEY_RIGHTSHIFT, 1);
    plugged.node->key(KEY_Z, 1);
    // Two keyboards' events reach the broker in no set order: one keyboard at a time.
    ASSERT_TRUE(watcher.waitUntil([&] { return seen.size() == 3; }));
    keyboard.node->key(KEY_LEFTALT, 0);
    keyboard.node->key(KEY_RIGHTMETA, 1);
    ASSERT_TRUE(watcher.waitUntil([&] { return seen.size() == 5; }));
    input.remove(plugged);  // what it held counts as released
    ASSERT_TRUE(watcher.waitUntil([&] { return seen.size() == 6; }));
    input.forget(plugged);

    using M = ModifierSet;
    const std::vector<ModifierSet> expected{
        {M::alt},
        {M::alt | M::control},
        {M::alt | M::control | M::shift},
        {M::control | M::shift},
        {M::control | M::shift | M::super},
        {M::super},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(client->modifiers(), ModifierSet{M::super});

    // The kernel was told to pass only the modifier keys: no letter, no scan code got through.
    std::bitset<KEY_CNT> modifierKeys;
    for (int code : {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT,
                     KEY_RIGHTALT, KEY_LEFTMETA, KEY_RIGHTMETA})
        modifierKeys[static_cast<std::size_t>(code)] = true;
    EXPECT_EQ(keyboard.node->keyMask(), modifierKeys);
    EXPECT_EQ(keyboard.node->typeMask(), std::bitset<EV_CNT>(1U << EV_KEY));
    for (const auto& node : {keyboard.node, plugged.node}) {
        for (const input_event& event : node->delivered()) {
            EXPECT_EQ(event.type, EV_KEY);
            EXPECT_TRUE(modifierKeys[event.code]) << "key " << event.code << " was read";
        }
    }

    // Nothing while the session is not active; the state as it stands once it is again.
    bus().setSessionActive(session, false);
    ASSERT_TRUE(watcher.waitUntil([&] { return client->grant() == Grant::inactive; }));
    EXPECT_EQ(client->modifiers(), ModifierSet{});
    keyboard.node->key(KEY_LEFTSHIFT, 1);
    bus().setSessionActive(session, true);
    ASSERT_TRUE(
        watcher.waitUntil([&] { return client->modifiers() == ModifierSet{M::shift | M::super}; }));
}

// A raw peer of the broker, to send what the client never would.
class RawPeer {
  public:
    explicit RawPeer(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the broker");
    }
    void send(const std::vector<std::uint8_t>& bytes, int attached = -1) {
        ASSERT_EQ(access::MessageSocket::send(fd_.get(), bytes, attached), 0);
    }
    // The next message, or nothing when the broker closed the connection.
    std::optional<BrokerMessage> next() {
        std::vector<std::uint8_t> buffer(access::maxBrokerMessageBytes);
        pollfd ready{fd_.get(), POLLIN, 0};
        if (::poll(&ready, 1, 20000) != 1) throw std::runtime_error("the broker did not answer");
        auto received = access::MessageSocket::receive(fd_.get(), buffer);
        if (received.closed) return std::nullopt;
        auto message = BrokerMessage::parse(std::span(buffer.data(), received.size));
        if (!message) throw std::runtime_error("the broker sent something malformed");
        return message;
    }

  private:
    UniqueFd fd_{::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)};
};

std::vector<std::uint8_t> withLength(std::vector<std::uint8_t> bytes, std::uint32_t length) {
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return bytes;
}

TEST_F(AccessBrokerTest, RefusesMalformedAndOversizedRequestsWithoutHarm) {
    addMouse(3);
    startBroker();
    RawPeer peer(broker->socketPath());
    peer.send(access::AccessRequest::hello());
    ASSERT_EQ(peer.next()->type, MessageType::welcome);

    const std::string path = "/dev/input/event3";
    auto byPath = access::WireWriter(MessageType::openMouse).u32(7).bytes();
    byPath.insert(byPath.end(), path.begin(), path.end());
    const auto opened = access::AccessRequest::openMouse(8, 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t requestId;
        RequestError error;
    };
    const std::vector<Case> cases{
        {"a path instead of a number",
         withLength(byPath, static_cast<std::uint32_t>(byPath.size())), 7, RequestError::malformed},
        {"oversized", std::vector<std::uint8_t>(60000, 0xAB), 0, RequestError::malformed},
        {"length field too large", withLength(opened, 4096), 0, RequestError::malformed},
        {"length field too small", withLength(opened, 8), 0, RequestError::malformed},
        {"unknown request", access::WireWriter(static_cast<MessageType>(0x7F)).u32(77).bytes(), 77,
         RequestError::unknownRequest},
        {"flag out of range", access::WireWriter(MessageType::watchModifiers).u32(9).u32(2).bytes(),
         9, RequestError::malformed},
        {"a second hello", access::AccessRequest::hello(), 0, RequestError::malformed},
        {"header only", access::WireWriter(MessageType::listMice).bytes(), 0,
         RequestError::malformed},
    };
    for (const Case& c : cases) {
        peer.send(c.bytes);
        const auto answer = peer.next();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->type, MessageType::failed) << c.name;
        EXPECT_EQ(answer->requestId, c.requestId) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name;
    }
    // A descriptor sent to the broker is refused too, and dropped.
    peer.send(access::AccessRequest::listMice(10), STDIN_FILENO);
    EXPECT_EQ(peer.next()->error, RequestError::malformed);

    // The connection survived all of it.
    peer.send(access::AccessRequest::listMice(11));
    const auto mice = peer.next();
    ASSERT_EQ(mice->type, MessageType::mice);
    EXPECT_EQ(mice->requestId, 11U);
    EXPECT_EQ(mice->mice.size(), 1U);
}

TEST_F(AccessBrokerTest, RefusesAPeerThatDoesNotGreetItProperly) {
    startBroker();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> first;
        access::Refusal refusal;
    };
    const std::vector<Case> cases{
        {"a request first", access::AccessRequest::listMice(1), access::Refusal::badHandshake},
        {"a newer version", access::AccessRequest::hello(access::version + 1),
         access::Refusal::unsupportedVersion},
        {"a wrong magic",
         access::WireWriter(MessageType::hello).u32(1).u16(access::version).u16(0).bytes(),
         access::Refusal::badHandshake},
        {"garbage", {1, 2, 3}, access::Refusal::badHandshake},
    };
    for (const Case& c : cases) {
        RawPeer peer(broker->socketPath());
        peer.send(c.first);
        const auto answer = peer.next();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->type, MessageType::refused) << c.name;
        EXPECT_EQ(answer->refusal, c.refusal) << c.name;
        EXPECT_FALSE(peer.next()) << c.name << ": the connection stays open";
    }
}

TEST_F(AccessBrokerTest, TurnsAwayAUserWithTooManyConnections) {
    AccessBrokerConfig config;
    config.systemBusAddress = bus().address();
    config.maxConnectionsPerUser = 2;
    broker = std::make_unique<BrokerThread>(config);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 2; ++i) {
        peers.push_back(std::make_unique<RawPeer>(broker->socketPath()));
        peers.back()->send(access::AccessRequest::hello());
        EXPECT_EQ(peers.back()->next()->type, MessageType::welcome);
    }
    RawPeer third(broker->socketPath());
    const auto answer = third.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->refusal, access::Refusal::busy);
    EXPECT_FALSE(third.next());
}

TEST_F(AccessBrokerTest, StopsWhenItsLastClientHasGone) {
    // Idle from the start, but a client already waits: it is served first.
    std::unique_ptr<RawPeer> peer;
    AccessBrokerConfig config;
    config.systemBusAddress = bus().address();
    config.idleTimeout = std::chrono::microseconds(0);
    broker = std::make_unique<BrokerThread>(config, [&](const std::string& path) {
        peer = std::make_unique<RawPeer>(path);
        peer->send(access::AccessRequest::hello());
    });
    EXPECT_EQ(peer->next()->type, MessageType::welcome);
    EXPECT_FALSE(broker->endsWithin(std::chrono::milliseconds(0)));
    peer.reset();
    EXPECT_TRUE(broker->endsWithin(std::chrono::seconds(20)));
    EXPECT_TRUE(broker->logged("No client for a while"));
}

MouseNode nodeAt(const std::string& syspath, const std::string& devnode) {
    MouseNode node;
    node.syspath = syspath;
    node.devnode = devnode;
    return node;
}

// Corvel's side: the tap's access follows the broker, names mice by their syspath, takes
// nothing without a lease, and turns the modifier keys into event flags.
TEST_F(AccessBrokerTest, CorvelsInputAccessFollowsTheSessionAndTheModifierKeys) {
    const auto mouse = addMouse(3);
    const auto keyboard = addKeyboard(5);
    startBroker();
    SimClock clock;
    SimRunLoop runLoop(clock);
    BrokerInputAccess::Config config;
    config.client = {broker->socketPath(), std::chrono::seconds(20)};
    BrokerInputAccess access(watcher, runLoop, config);
    std::vector<bool> availability;
    std::vector<std::string> revoked;
    std::vector<std::uint64_t> flags;
    auto availabilityToken =
        access.availabilityChanged.subscribe([&](bool now) { availability.push_back(now); });
    auto revokedToken =
        access.mouseRevoked.subscribe([&](const std::string& path) { revoked.push_back(path); });
    auto flagsToken =
        access.modifierFlagsChanged.subscribe([&](std::uint64_t now) { flags.push_back(now); });

    ASSERT_EQ(access.connect(), Grant::granted) << access.grantReason();
    EXPECT_TRUE(access.available());
    EXPECT_TRUE(access.modifiersWatched());
    std::optional<Result<InputAccess::OpenedMouse>> opened;
    const auto openMouse = [&] {
        opened.reset();
        access.openMouse(nodeAt(mouse.syspath, mouse.devnode),
                         [&](auto result) { opened = std::move(result); });
        EXPECT_TRUE(watcher.waitUntil([&] { return opened.has_value(); }));
        return opened && opened->ok();
    };
    ASSERT_TRUE(openMouse()) << opened->error;
    EXPECT_TRUE(sameNode(opened->value->fd.get(), mouse.devnode));
    EXPECT_EQ(access.leasedMice(), 1U);
    // The lease ends with the descriptor: the broker lets go of its copy.
    opened.reset();
    EXPECT_EQ(access.leasedMice(), 0U);
    EXPECT_TRUE(mouse.node->waitForRevokes(1));
    ASSERT_TRUE(openMouse());
    std::optional<Result<UniqueFd>> uinput;
    access.openUinput([&](auto result) { uinput = std::move(result); });
    ASSERT_TRUE(watcher.waitUntil([&] { return uinput.has_value(); }));
    ASSERT_TRUE(uinput->ok()) << uinput->error;
    std::optional<Result<InputAccess::OpenedMouse>> unknown;
    access.openMouse(nodeAt("/devices/virtual/input/input99/event99", "/dev/input/event99"),
                     [&](auto result) { unknown = std::move(result); });
    ASSERT_TRUE(watcher.waitUntil([&] { return unknown.has_value(); }));
    EXPECT_FALSE(unknown->ok());

    ASSERT_TRUE(keyboard.node->waitForReader());
    keyboard.node->key(KEY_LEFTALT, 1);
    keyboard.node->key(KEY_A, 1);
    keyboard.node->key(KEY_LEFTMETA, 1);
    ASSERT_TRUE(watcher.waitUntil([&] { return flags.size() == 2; }));
    EXPECT_EQ(flags, (std::vector<std::uint64_t>{EventFlags::option,
                                                 EventFlags::option | EventFlags::command}));
    keyboard.node->key(KEY_LEFTALT, 0);
    keyboard.node->key(KEY_LEFTMETA, 0);
    ASSERT_TRUE(watcher.waitUntil([&] { return flags.size() == 4; }));

    // To the background: the mouse is taken back, nothing more is handed out, and the reason
    // is the session's; back again, access returns without a new greeting.
    bus().setSessionActive(session, false);
    ASSERT_TRUE(watcher.waitUntil([&] { return !availability.empty(); }));
    EXPECT_EQ(availability, std::vector<bool>{false});
    EXPECT_EQ(revoked, std::vector<std::string>{mouse.syspath});
    EXPECT_EQ(access.unavailableReason(), std::string(BrokerInputAccess::sessionInactiveMessage));
    std::optional<Result<UniqueFd>> refused;
    access.openUinput([&](auto result) { refused = std::move(result); });
    ASSERT_TRUE(refused.has_value());  // at once: nothing is asked of the broker
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(mouse.node->revokes(), 2);
    bus().setSessionActive(session, true);
    ASSERT_TRUE(watcher.waitUntil([&] { return availability.size() == 2; }));
    EXPECT_TRUE(access.available());
    EXPECT_TRUE(openMouse());
}

// The broker stopping reads as access lost, and a greeting that finds nobody is tried again.
TEST_F(AccessBrokerTest, CorvelsInputAccessLosesAccessWhenTheBrokerStops) {
    addMouse(3);
    startBroker();
    SimClock clock;
    SimRunLoop runLoop(clock);
    BrokerInputAccess::Config config;
    config.client = {broker->socketPath(), std::chrono::seconds(20)};
    BrokerInputAccess access(watcher, runLoop, config);
    std::vector<bool> availability;
    auto token =
        access.availabilityChanged.subscribe([&](bool now) { availability.push_back(now); });
    ASSERT_EQ(access.connect(), Grant::granted) << access.grantReason();

    broker->join();
    ASSERT_TRUE(watcher.waitUntil([&] { return !availability.empty(); }));
    EXPECT_EQ(access.unavailableReason(), std::string(InputAccess::accessLostMessage));
    runLoop.advanceBy(config.firstRetry);  // nobody there: the next try waits longer
    EXPECT_FALSE(access.available());
}

}  // namespace
}  // namespace corvel::test
