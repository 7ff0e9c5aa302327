// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/localization/FormatArg.h"

namespace corvel {

// Fills the printf-style placeholders of `format` with `args`, writing floating-point numbers
// for the language `languageCode` ("es" gives "2,35", "en" gives "2.35"; no grouping). The
// digits are always printf's ("%.2f" of 2.345 gives 2.35 and of 0.125 gives 0.12, the exact
// binary value rounded); only the decimal separator changes with the language.
//
// Placeholders: "%@" a text; "%d", "%i", "%u" an integer (length modifiers such as "l" and "ll"
// are accepted and ignored, the full value is always used); "%x", "%X" an integer in
// hexadecimal; "%f" a floating-point number with 6 decimals, "%.Nf" with N; "%%" a percent
// sign. An optional argument position ("%2$@"), flags "0" and "-" and a width ("%02d",
// "%04X") may precede the conversion. Unnumbered placeholders take the arguments in order.
//
// A placeholder whose argument is missing or of another kind, and any "%" sequence that is not
// a placeholder above, is copied through unchanged: a bad translation shows its placeholder
// rather than a wrong value.
std::string localizedFormat(std::string_view format, std::string_view languageCode,
                            std::span<const FormatArg> args);

}  // namespace corvel
