// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvel {

// The user's ordered list of preferred languages (BCP 47 tags such as "es-MX"), read anew
// on every call so a change of the system language shows at the next lookup.
class PreferredLanguages {
  public:
    virtual ~PreferredLanguages() = default;
    virtual std::vector<std::string> preferredLanguages() const = 0;
};

}  // namespace corvel
