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

}  // namespace
}  // namespace corvel
