// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace corvel::desktop {

// `corvel --check`: runs the setup check where the user types it and prints the report, as
// text in the program's language or (`json`) as JSON in English. Returns the exit status: 0
// when nothing stands in the way, 1 otherwise. `settingsFolder` holds the language chosen.
int runSetupCheck(bool json, const std::optional<std::filesystem::path>& settingsFolder);

}  // namespace corvel::desktop
