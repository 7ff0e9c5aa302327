#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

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
        Entry* free = nullptr;
        for (Entry& entry : entries_) {
            if (entry.action && entry.button == button && entry.device == device) {
                entry.action = action;
                return true;
            }
            if (!entry.action && !free) free = &entry;
        }
        if (!free) return false;
        *free = Entry{button, device, action};
        return true;
    }

    // Removes the entry of the button and mouse and returns it, if there was one.
    std::optional<ButtonAction> take(std::int64_t button,
                                     const std::optional<MouseID>& device = std::nullopt) {
        const std::size_t index = indexOf(button, device);
        if (index == capacity) return std::nullopt;
        return std::exchange(entries_[index].action, std::nullopt);
    }

    std::optional<ButtonAction> find(std::int64_t button,
                                     const std::optional<MouseID>& device = std::nullopt) const {
        const std::size_t index = indexOf(button, device);
        return index == capacity ? std::nullopt : entries_[index].action;
    }

    std::size_t size() const {
        std::size_t count = 0;
        for (const Entry& entry : entries_)
            count += entry.action ? 1u : 0u;
        return count;
    }
    bool empty() const { return size() == 0; }
    void clear() { entries_.fill(Entry{}); }

  private:
    struct Entry {
        std::int64_t button = 0;
        std::optional<MouseID> device;
        std::optional<ButtonAction> action;  // none: the entry is free
    };

    static constexpr bool fits(std::int64_t button) {
        return button >= 0 && button <= largestButton;
    }

    // The entry's index, or capacity when there is none.
    std::size_t indexOf(std::int64_t button, const std::optional<MouseID>& device) const {
        if (!fits(button)) return capacity;
        for (std::size_t i = 0; i < capacity; ++i) {
            const Entry& entry = entries_[i];
            if (entry.action && entry.button == button && entry.device == device) return i;
        }
        return capacity;
    }

    std::array<Entry, capacity> entries_{};
};

}  // namespace corvel
