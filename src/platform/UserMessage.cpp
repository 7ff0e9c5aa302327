// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserMessage.h"

#include <cctype>
#include <cstddef>

namespace corvel {

std::string UserMessage::english() const {
    if (literal || arguments.empty()) return key;
    // Only text placeholders ("%@" and "%n$@") take arguments here; everything else, "%%"
    // included, is copied as it stands, as the localised formatter leaves what it cannot fill.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != '%') {
            out += key[i];
            continue;
        }
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < key.size() && std::isdigit(static_cast<unsigned char>(key[j]))) {
            position = position * 10 + static_cast<std::size_t>(key[j] - '0');
            ++j;
        }
        const bool numbered = j > i + 1 && j < key.size() && key[j] == '$';
        if (numbered) ++j;
        if (j < key.size() && key[j] == '@' && (numbered ? position >= 1 : j == i + 1)) {
            const std::size_t index = numbered ? position - 1 : next++;
            if (index < arguments.size()) {
                out += arguments[index].english();
                i = j;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

}  // namespace corvel
