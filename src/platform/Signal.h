// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvel {

// RAII token: destroying it (or calling cancel) ends the subscription.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto c = std::exchange(cancel_, {})) c();
    }

  private:
    std::function<void()> cancel_;
};

// A list of observers called in subscription order. Observers may subscribe or
// cancel while being notified; a cancelled observer is not called again.
template <class... Args>
class Signal {
  public:
    using Observer = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription subscribe(Observer observer) {
        const auto id = nextId_++;
        slots_->push_back({id, std::make_shared<Observer>(std::move(observer))});
        std::weak_ptr<std::vector<Slot>> weakSlots = slots_;
        return Subscription([weakSlots, id] {
            if (auto slots = weakSlots.lock()) {
                std::erase_if(*slots, [id](const Slot& s) { return s.id == id; });
            }
        });
    }

    void emit(const Args&... args) const {
        if (slots_->empty()) return;
        // Copy so that observers can change the list while being called.
        const std::vector<Slot> snapshot = *slots_;
        for (const Slot& slot : snapshot) {
            if (isSubscribed(slot.id)) (*slot.observer)(args...);
        }
    }

    std::size_t observerCount() const { return slots_->size(); }

  private:
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<Observer> observer;
    };

    bool isSubscribed(std::uint64_t id) const {
        return std::any_of(slots_->begin(), slots_->end(),
                           [id](const Slot& s) { return s.id == id; });
    }

    std::shared_ptr<std::vector<Slot>> slots_ = std::make_shared<std::vector<Slot>>();
    std::uint64_t nextId_ = 1;
};

}  // namespace corvel
