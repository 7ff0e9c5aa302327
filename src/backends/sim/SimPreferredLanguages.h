// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/PreferredLanguages.h"

namespace corvel {

// Hands out a copy of a public list, which a test may reorder or empty to script the user's
// languages.
class SimPreferredLanguages : public PreferredLanguages {
  public:
    std::vector<std::string> preferredLanguages() const override { return languages; }
    std::vector<std::string> languages{"en-US"};
};

}  // namespace corvel
