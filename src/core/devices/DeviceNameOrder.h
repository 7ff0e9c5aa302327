// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

struct UCollator;

namespace corvel {

// Orders device names the way a file browser orders file names: case-insensitive, runs of
// digits compared by value ("Mouse 9" before "Mouse 10"), following the locale's rules.
class DeviceNameOrder {
  public:
    explicit DeviceNameOrder(const std::string& localeTag);
    ~DeviceNameOrder();
    DeviceNameOrder(const DeviceNameOrder&) = delete;
    DeviceNameOrder& operator=(const DeviceNameOrder&) = delete;

    bool less(std::string_view a, std::string_view b) const;

  private:
    UCollator* collator_ = nullptr;
};

}  // namespace corvel
