#pragma once

#include <functional>
#include <utility>

#include "platform/Signal.h"

namespace corvel {

// An observable property. Every assignment notifies, even of an equal value, and the
// notification goes out before the new value is stored: an observer that needs the stored
// value uses the delivered one or reads on a later run-loop turn. The optional side effect
// (save, login-item update) runs after storing.
template <class T>
class Observable {
  public:
    using Observer = typename Signal<T>::Observer;

    explicit Observable(T initial = T{}, std::function<void()> afterStore = {},
                        const Signal<>* willChange = nullptr)
        : value_(std::move(initial)), afterStore_(std::move(afterStore)), willChange_(willChange) {}

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT: reads like a plain field

    void set(T newValue) {
        if (willChange_) willChange_->emit();
        changed_.emit(newValue);
        value_ = std::move(newValue);
        if (afterStore_) afterStore_();
    }
    Observable& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    [[nodiscard]] Subscription subscribe(Observer observer) {
        return changed_.subscribe(std::move(observer));
    }

  private:
    T value_;
    Signal<T> changed_;
    std::function<void()> afterStore_;
    const Signal<>* willChange_;
};

}  // namespace corvel
