// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/devices/DeviceNameOrder.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

namespace corvel {

DeviceNameOrder::DeviceNameOrder(const std::string& localeTag) {
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(localeTag.c_str(), locale, sizeof locale, nullptr, &status);
    if (U_FAILURE(status)) locale[0] = '\0';  // root rules
    status = U_ZERO_ERROR;
    collator_ = ucol_open(locale, &status);
    if (U_FAILURE(status)) {
        if (collator_) ucol_close(collator_);
        collator_ = nullptr;
        return;
    }
    // Secondary strength: accents count, case does not.
    ucol_setStrength(collator_, UCOL_SECONDARY);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

DeviceNameOrder::~DeviceNameOrder() {
    if (collator_) ucol_close(collator_);
}

bool DeviceNameOrder::less(std::string_view a, std::string_view b) const {
    if (!collator_) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const auto result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                         b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a < b;
    return result == UCOL_LESS;
}

}  // namespace corvel
