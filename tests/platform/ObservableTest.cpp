#include <gtest/gtest.h>

#include <vector>

#include "platform/Observable.h"

namespace corvel {
namespace {

TEST(ObservableTest, NotifiesBeforeStoringOnEveryAssignmentThenRunsSideEffect) {
    std::vector<std::string> order;
    Signal<> willChange;
    Observable<int>* self = nullptr;
    Observable<int> value(
        1, [&] { order.push_back("effect sees " + std::to_string(self->get())); }, &willChange);
    self = &value;
    auto whole = willChange.subscribe([&] { order.push_back("object will change"); });
    auto sub = value.subscribe([&](const int& delivered) {
        order.push_back("stored " + std::to_string(value.get()) + " delivered " +
                        std::to_string(delivered));
    });
    value = 1;  // equal value still notifies
    value = 5;
    EXPECT_EQ(order, (std::vector<std::string>{"object will change", "stored 1 delivered 1",
                                               "effect sees 1", "object will change",
                                               "stored 1 delivered 5", "effect sees 5"}));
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
