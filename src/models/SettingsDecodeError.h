// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

// Why a settings record could not be read: names the member (as a path from the root) and
// what was wrong with it. Thrown only inside the settings model; the file layer catches it.
class SettingsDecodeError : public std::runtime_error {
  public:
    SettingsDecodeError(const std::string& path, const std::string& problem)
        : std::runtime_error(path.empty() ? problem : path + ": " + problem) {}
};

}  // namespace corvel
