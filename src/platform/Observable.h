// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

#include "platform/Signal.h"

namespace corvel {

// An observable property. Every assignment notifies, even of an equal value, and the
// notification goes out before the new value is stored: an observer that needs the stored
// value uses the delivered one or reads on a later run-loop turn. A second notification goes
// out once the value is stored (subscribeStored), for adapters that read the property when
// told of a change, as the interface's bindings do. The optional side effect (save,
// login-item update) runs last, so when it assigns again its notifications follow this one's.
template <class T>
class Observable {
  public:
    using Observer = typename Signal<T>::Observer;

    // `willChange` and `didChange` are signals of the object that holds the property; they fire
    // with the property's own notifications before and after storing.
    explicit Observable(T initial = T{}, std::function<void()> afterStore = {},
                        const Signal<>* willChange = nullptr, const Signal<>* didChange = nullptr)
        : value_(std::move(initial)),
          afterStore_(std::move(afterStore)),
          willChange_(willChange),
          didChange_(didChange) {}

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT: reads like a plain field

    void set(T newValue) {
        if (willChange_) willChange_->emit();
        changed_.emit(newValue);
        value_ = std::move(newValue);
        stored_.emit(value_);
        if (didChange_) didChange_->emit();
        if (afterStore_) afterStore_();
    }
    Observable& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    [[nodiscard]] Subscription subscribe(Observer observer) {
        return changed_.subscribe(std::move(observer));
    }
    // Called after every assignment, once the value is stored.
    [[nodiscard]] Subscription subscribeStored(Observer observer) {
        return stored_.subscribe(std::move(observer));
    }

  private:
    T value_;
    Signal<T> changed_;
    Signal<T> stored_;
    std::function<void()> afterStore_;
    const Signal<>* willChange_;
    const Signal<>* didChange_;
};

}  // namespace corvel
