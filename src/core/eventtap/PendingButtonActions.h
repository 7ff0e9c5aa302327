// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "models/ButtonAction.h"
#include "platform/MouseID.h"

namespace corvel {

// The button actions decided when a press was swallowed, kept until that button's release and
// keyed by button number and the mouse that pressed it (none where the platform cannot tell),
// so that two mice holding the same button keep their own actions. Only the middle and extra
// buttons up to 5 (by their action) and gesture buttons (2...31) are ever stored, so a fixed
// table of 32 entries holds every button one mouse can hold, and routing a press or release
// never allocates.
class PendingButtonActions {
  public:
    static constexpr std::int64_t largestButton = 31;
    static constexpr std::size_t capacity = 32;

    // False, and nothing stored, for a button outside 0...31 or when the table is full.
    // Replaces an earlier entry of the same button and mouse.
    bool store(std::int64_t button, ButtonAction action,
               const std::optional<MouseID>& device = std::nullopt) {
        if (!fits(button)) return false;
        if (const std::size_t index = indexOf(button, device); index < count_) {
            entries_[index].action = action;
            return true;
        }
        if (count_ == capacity) return false;
        entries_[count_++] = Entry{button, action, device};
        return true;
    }

    // Removes the entry of the button and mouse and returns it, if there was one.
    std::optional<ButtonAction> take(std::int64_t button,
                                     const std::optional<MouseID>& device = std::nullopt) {
        const std::size_t index = indexOf(button, device);
        if (index == count_) return std::nullopt;
        const ButtonAction action = entries_[index].action;
        entries_[index] = entries_[--count_];  // the entries stay packed at the front
        return action;
    }

    std::optional<ButtonAction> find(std::int64_t button,
                                     const std::optional<MouseID>& device = std::nullopt) const {
        const std::size_t index = indexOf(button, device);
        if (index == count_) return std::nullopt;
        return entries_[index].action;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }

  private:
    struct Entry {
        std::int64_t button = 0;
        ButtonAction action = ButtonAction::systemDefault;
        std::optional<MouseID> device;
    };

    static constexpr bool fits(std::int64_t button) {
        return button >= 0 && button <= largestButton;
    }

    // The entry's index, or count_ when there is none. Only the entries in use are looked at:
    // mostly none or one.
    std::size_t indexOf(std::int64_t button, const std::optional<MouseID>& device) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (entries_[i].button == button && entries_[i].device == device) return i;
        }
        return count_;
    }

    std::array<Entry, capacity> entries_{};
    std::size_t count_ = 0;
};

}  // namespace corvel
