// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Observable.h"

namespace corvel {
namespace {

TEST(ObservableTest, NotifiesBeforeAndAfterStoringOnEveryAssignmentThenRunsSideEffect) {
    std::vector<std::string> order;
    Signal<> willChange, didChange;
    Observable<int>* self = nullptr;
    Observable<int> value(
        1, [&] { order.push_back("effect sees " + std::to_string(self->get())); }, &willChange,
        &didChange);
    self = &value;
    auto before = willChange.subscribe([&] { order.push_back("object will change"); });
    auto after = didChange.subscribe([&] { order.push_back("object did change"); });
    auto sub = value.subscribe([&](const int& delivered) {
        order.push_back("will: stored " + std::to_string(value.get()) + " delivered " +
                        std::to_string(delivered));
    });
    auto stored = value.subscribeStored([&](const int& delivered) {
        order.push_back("did: stored " + std::to_string(value.get()) + " delivered " +
                        std::to_string(delivered));
    });
    value = 1;  // equal value still notifies
    value = 5;
    EXPECT_EQ(order, (std::vector<std::string>{
                         "object will change", "will: stored 1 delivered 1",
                         "did: stored 1 delivered 1", "object did change", "effect sees 1",
                         "object will change", "will: stored 1 delivered 5",
                         "did: stored 5 delivered 5", "object did change", "effect sees 5"}));
}

// A side effect that assigns again (the login item falling back to what the system reports)
// must not leave the last stored notification carrying the overridden value.
TEST(ObservableTest, StoredNotificationsOfAReassigningSideEffectEndWithTheFinalValue) {
    Observable<bool>* self = nullptr;
    bool reverting = false;
    Observable<bool> value(false, [&] {
        if (reverting || !self->get()) return;
        reverting = true;
        *self = false;
        reverting = false;
    });
    self = &value;
    std::vector<bool> delivered;
    auto stored = value.subscribeStored([&](const bool& v) { delivered.push_back(v); });
    value = true;
    EXPECT_EQ(delivered, (std::vector<bool>{true, false}));
    EXPECT_FALSE(value.get());
}

TEST(ObservableTest, SubscriptionEndsWithItsToken) {
    Observable<int> value(0);
    int calls = 0;
    {
        auto sub = value.subscribe([&](const int&) { ++calls; });
        value = 1;
    }
    value = 2;
    EXPECT_EQ(calls, 1);
}

TEST(ObservableTest, ObserverCancellingAnotherDuringNotificationStopsIt) {
    Observable<int> value(0);
    int secondCalls = 0;
    Subscription second;
    auto first = value.subscribe([&](const int&) { second.cancel(); });
    second = value.subscribe([&](const int&) { ++secondCalls; });
    value = 1;
    EXPECT_EQ(secondCalls, 0);
}

}  // namespace
}  // namespace corvel
