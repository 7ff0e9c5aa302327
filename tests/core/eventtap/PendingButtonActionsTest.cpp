// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/eventtap/PendingButtonActions.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(PendingButtonActionsTest, EntryLivesFromStoreToTakeAndOnlySmallButtonsFit) {
    PendingButtonActions pending;
    EXPECT_TRUE(pending.store(2, ButtonAction::systemDefault));
    EXPECT_TRUE(pending.store(31, ButtonAction::back));
    EXPECT_TRUE(pending.store(31, ButtonAction::forward)) << "a new press replaces the entry";
    EXPECT_FALSE(pending.store(32, ButtonAction::back));
    EXPECT_FALSE(pending.store(-1, ButtonAction::back));
    EXPECT_EQ(pending.size(), 2u);

    EXPECT_EQ(pending.take(31), ButtonAction::forward);
    EXPECT_EQ(pending.take(31), std::nullopt);
    EXPECT_EQ(pending.take(32), std::nullopt);
    EXPECT_EQ(pending.find(2), ButtonAction::systemDefault) << "systemDefault is an entry too";

    pending.clear();
    EXPECT_TRUE(pending.empty());
}

TEST(PendingButtonActionsTest, EachMouseKeepsItsOwnEntryOfAButtonUntilTheTableIsFull) {
    const MouseID one{1, 2, 3};
    const MouseID other{1, 2, 4};
    PendingButtonActions pending;
    EXPECT_TRUE(pending.store(4, ButtonAction::back, one));
    EXPECT_TRUE(pending.store(4, ButtonAction::disabled, other));
    EXPECT_TRUE(pending.store(4, ButtonAction::forward));  // a press of no known mouse
    EXPECT_EQ(pending.take(4, other), ButtonAction::disabled);
    EXPECT_EQ(pending.take(4, other), std::nullopt);
    EXPECT_EQ(pending.take(4), ButtonAction::forward);
    EXPECT_EQ(pending.find(4, one), ButtonAction::back);

    // Full: a new entry is refused (its press passes), a replacement still fits.
    for (std::int64_t button = 0; button < 31; ++button)
        EXPECT_TRUE(pending.store(button, ButtonAction::back, other));
    EXPECT_EQ(pending.size(), PendingButtonActions::capacity);
    EXPECT_FALSE(pending.store(5, ButtonAction::back));
    EXPECT_TRUE(pending.store(4, ButtonAction::forward, one));
    EXPECT_EQ(pending.take(4, one), ButtonAction::forward);
}

}  // namespace
}  // namespace corvel
