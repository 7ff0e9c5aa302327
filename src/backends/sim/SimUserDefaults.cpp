// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sim/SimUserDefaults.h"

namespace corvel {

// Keeps defaults in an in-memory map, where a missing key reads as no value, distinct from a
// stored empty string.
std::optional<std::string> SimUserDefaults::string(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

void SimUserDefaults::setString(const std::string& key, const std::string& value) {
    ++writes_;
    values_[key] = value;
}

}  // namespace corvel
