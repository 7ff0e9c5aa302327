// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace corvel {

// Looks up an interface text in the language chosen now; the English text is the key, and a
// text without translation shows the key.
class TextLookup {
  public:
    virtual ~TextLookup() = default;
    virtual std::string text(std::string_view key) const = 0;
};

}  // namespace corvel
