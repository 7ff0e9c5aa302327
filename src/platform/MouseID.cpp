// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MouseID.h"

#include <charconv>
#include <system_error>

namespace corvel {

std::size_t MouseID::write(std::array<char, maxTextLength>& buffer) const {
    char* out = buffer.data();
    char* const end = buffer.data() + buffer.size();
    // Each number takes at most 20 characters, so every conversion fits.
    out = std::to_chars(out, end, vendorID).ptr;
    *out++ = '-';
    out = std::to_chars(out, end, productID).ptr;
    *out++ = '-';
    out = std::to_chars(out, end, locationID).ptr;
    return static_cast<std::size_t>(out - buffer.data());
}

std::string MouseID::text() const {
    std::array<char, maxTextLength> buffer;
    return std::string(buffer.data(), write(buffer));
}

std::optional<MouseID> MouseID::parse(std::string_view text) {
    if (text.size() > maxTextLength) return std::nullopt;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    MouseID id;
    std::int64_t* const parts[] = {&id.vendorID, &id.productID, &id.locationID};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != '-') return std::nullopt;
            ++p;
        }
        const auto [next, error] = std::from_chars(p, end, *parts[i]);
        if (error != std::errc{}) return std::nullopt;
        p = next;
    }
    if (p != end) return std::nullopt;
    // Padding ("007") and "-0" read as numbers too; only the spelling the list makes names a
    // mouse.
    std::array<char, maxTextLength> buffer;
    if (std::string_view(buffer.data(), id.write(buffer)) != text) return std::nullopt;
    return id;
}

}  // namespace corvel
