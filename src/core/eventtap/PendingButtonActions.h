#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "models/ButtonAction.h"

namespace corvel {

// The button actions decided when a press was swallowed, kept until that button's release and
// keyed by button number. Only the middle and extra buttons up to 5 (by their action) and
// gesture buttons (2...31) are ever stored, so a fixed table of 32 slots holds every key and
// routing a press or release never allocates.
class PendingButtonActions {
  public:
    static constexpr std::int64_t capacity = 32;

    // False, and nothing stored, for a button outside 0...31. Replaces an earlier entry.
    bool store(std::int64_t button, ButtonAction action) {
        if (!fits(button)) return false;
        slots_[index(button)] = action;
        return true;
    }

    // Removes the button's entry and returns it, if there was one.
    std::optional<ButtonAction> take(std::int64_t button) {
        if (!fits(button)) return std::nullopt;
        std::optional<ButtonAction> action = slots_[index(button)];
        slots_[index(button)].reset();
        return action;
    }

    std::optional<ButtonAction> find(std::int64_t button) const {
        return fits(button) ? slots_[index(button)] : std::nullopt;
    }

    std::size_t size() const {
        std::size_t count = 0;
        for (const auto& slot : slots_)
            count += slot ? 1u : 0u;
        return count;
    }
    bool empty() const { return size() == 0; }
    void clear() { slots_.fill(std::nullopt); }

  private:
    static constexpr bool fits(std::int64_t button) { return button >= 0 && button < capacity; }
    static constexpr std::size_t index(std::int64_t button) {
        return static_cast<std::size_t>(button);
    }

    std::array<std::optional<ButtonAction>, capacity> slots_{};
};

}  // namespace corvel
