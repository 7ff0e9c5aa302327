// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "backends/linux/access/AccessRequest.h"
#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/WireWriter.h"

namespace corvel::access {
namespace {

TEST(AccessProtocol, RequestsReadBackAsWritten) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        MessageType type;
        std::uint32_t requestId;
        std::uint32_t mouseId;
        bool watch;
    };
    for (const Case& c :
         {Case{AccessRequest::listMice(1), MessageType::listMice, 1, 0, false},
          Case{AccessRequest::openMouse(2, 0xDEADBEEF), MessageType::openMouse, 2, 0xDEADBEEF,
               false},
          Case{AccessRequest::openUinput(3), MessageType::openUinput, 3, 0, false},
          Case{AccessRequest::releaseMouse(4, 5), MessageType::releaseMouse, 4, 5, false},
          Case{AccessRequest::watchModifiers(6, true), MessageType::watchModifiers, 6, 0, true}}) {
        const auto parsed = AccessRequest::parse(c.bytes);
        ASSERT_TRUE(std::holds_alternative<AccessRequest>(parsed));
        const auto& request = std::get<AccessRequest>(parsed);
        EXPECT_EQ(request.type, c.type);
        EXPECT_EQ(request.requestId, c.requestId);
        EXPECT_EQ(request.mouseId, c.mouseId);
        EXPECT_EQ(request.watch, c.watch);
    }
    const auto hello = std::get<AccessRequest>(AccessRequest::parse(AccessRequest::hello()));
    EXPECT_EQ(hello.magic, magic);
    EXPECT_EQ(hello.version, version);
}

TEST(AccessProtocol, BrokerMessagesReadBackAsWritten) {
    const std::vector<ListedMouse> mice{{1, "/sys/devices/a/event3"}, {2, "/sys/devices/b/event4"}};
    auto list = BrokerMessage::parse(BrokerMessage::miceList(9, mice));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->requestId, 9U);
    EXPECT_EQ(list->mice, mice);

    auto failed = BrokerMessage::parse(BrokerMessage::failed(3, RequestError::notAMouse, "why"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, RequestError::notAMouse);
    EXPECT_EQ(failed->text, "why");

    auto revoked = BrokerMessage::parse(BrokerMessage::revoked(4, RevokeReason::sessionInactive));
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->mouseId, 4U);
    EXPECT_EQ(revoked->reason, RevokeReason::sessionInactive);

    auto modifiers = BrokerMessage::parse(
        BrokerMessage::modifiersMessage({ModifierSet::alt | ModifierSet::super}));
    ASSERT_TRUE(modifiers);
    EXPECT_EQ(modifiers->modifiers, ModifierSet{ModifierSet::alt | ModifierSet::super});
}

// The list fits one message whatever udev holds: at most 64 mice, and a path too long to
// carry is left out rather than cut.
TEST(AccessProtocol, ListsWhatFitsOneMessage) {
    std::vector<ListedMouse> mice;
    mice.push_back({1, std::string(maxSyspathBytes + 1, 'x')});
    for (std::uint32_t id = 2; id < 100; ++id)
        mice.push_back({id, std::string(maxSyspathBytes, 'y')});
    const auto bytes = BrokerMessage::miceList(1, mice);
    EXPECT_LE(bytes.size(), maxBrokerMessageBytes);
    const auto parsed = BrokerMessage::parse(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->mice.size(), maxListedMice);
    EXPECT_EQ(parsed->mice.front().id, 2U);
}

TEST(AccessProtocol, RefusesMalformedBrokerMessages) {
    auto withCount = [](std::uint16_t count) {
        return WireWriter(MessageType::mice).u32(1).u16(count).bytes();
    };
    auto longText = [] {
        WireWriter writer(MessageType::failed);
        writer.u32(1).u16(1).u16(static_cast<std::uint16_t>(maxTextBytes + 1));
        for (std::size_t i = 0; i <= maxTextBytes; ++i)
            writer.u8('a');
        return writer.bytes();
    };
    auto trailing = BrokerMessage::session(true);
    trailing.push_back(0);
    trailing[0] = static_cast<std::uint8_t>(trailing.size());
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases{
        {"empty", {}},
        {"count larger than the list", withCount(1)},
        {"count above the limit", withCount(maxListedMice + 1)},
        {"text above the limit", longText()},
        {"unknown refusal", WireWriter(MessageType::refused).u16(99).u16(0).bytes()},
        {"unknown revoke reason", WireWriter(MessageType::revoked).u32(1).u16(0).bytes()},
        {"flag out of range", WireWriter(MessageType::session).u8(2).bytes()},
        {"undefined modifier bits", WireWriter(MessageType::modifiers).u8(0x10).bytes()},
        {"a request's type", AccessRequest::listMice(1)},
        {"trailing bytes", trailing},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(BrokerMessage::parse(bytes)) << name;
}

}  // namespace
}  // namespace corvel::access
