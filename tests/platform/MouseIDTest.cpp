// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MouseID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace corvel {
namespace {

// Checks that a mouse id parses from its text form and prints back to the same text. Parsing
// accepts only the one spelling that printing produces, so ids can be compared as text.
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();

TEST(MouseIDTest, ReadsExactlyTheTextsTheDeviceListWrites) {
    struct Case {
        const char* text;
        std::optional<MouseID> id;
    };
    // In "-1--2--3" the first dash after a number separates and the next is a sign. "1-2--0" fails
    // because zero is written without one.
    const Case cases[] = {
        {"1133-16519-7", MouseID{1133, 16519, 7}},
        {"1452-617-0", MouseID{1452, 617, 0}},
        {"-1--2--3", MouseID{-1, -2, -3}},
        {"9223372036854775807--9223372036854775808-0", MouseID{most, least, 0}},
        {"", std::nullopt},
        {"__global", std::nullopt},
        {"1133-16519", std::nullopt},
        {"1133-16519-7-1", std::nullopt},
        {"1133-16519-07", std::nullopt},  // padding: not how the list spells it
        {"+1-2-3", std::nullopt},
        {"1-2-3 ", std::nullopt},
        {"1-2--0", std::nullopt},
        {"1-2-99999999999999999999", std::nullopt},  // beyond 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MouseID::parse(c.text), c.id);
        if (c.id) {
            EXPECT_EQ(c.id->text(), c.text);
        }
    }
    // The smallest 64-bit number takes 20 characters, so three of them and two dashes give 62, the
    // longest text possible.
    EXPECT_EQ((MouseID{least, least, least}).text().size(), MouseID::maxTextLength);
}

}  // namespace
}  // namespace corvel
