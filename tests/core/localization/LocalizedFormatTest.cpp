// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizedFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace corvel {
namespace {

// Values whose shortest decimal form and exact binary value round differently, exact binary
// ties, signs, padding and sizes: each shows printf's digits, with the language's separator.
TEST(LocalizedFormatTest, DecimalsAreRoundedAsPrintfRoundsThemInEitherLanguage) {
    const struct {
        const char* format;
        double value;
        const char* english;
        const char* spanish;
    } cases[] = {
        {"%.2f", 2.345, "2.35", "2,35"},  // stored slightly above 2.345
        {"%.2f", 1.005, "1.00", "1,00"},  // stored slightly below 1.005
        {"%.2f", 0.995, "0.99", "0,99"},
        {"%.1f", 0.05, "0.1", "0,1"},
        {"%.2f", 0.125, "0.12", "0,12"},  // exact ties go to the even digit
        {"%.2f", 0.375, "0.38", "0,38"},
        {"%.0f", 0.5, "0", "0"},
        {"%.0f", 1.5, "2", "2"},
        {"%.0f", 2.5, "2", "2"},
        {"%.2f", -2.345, "-2.35", "-2,35"},
        {"%.2f", -0.001, "-0.00", "-0,00"},
        {"%.2f×", 2.35, "2.35×", "2,35×"},
        {"%f", 1e-7, "0.000000", "0,000000"},
        {"%.3f", 1234567.0, "1234567.000", "1234567,000"},  // never grouped
        {"%.0f", 1e23, "99999999999999991611392", "99999999999999991611392"},
        {"%.20f", 0.1, "0.10000000000000000555", "0,10000000000000000555"},
        {"%08.2f", -2.345, "-0002.35", "-0002,35"},
        {"%-7.1f|", 2.25, "2.2    |", "2,2    |"},
    };
    for (const auto& c : cases) {
        const FormatArg arg(c.value);
        EXPECT_EQ(localizedFormat(c.format, "en", {&arg, 1}), c.english)
            << c.format << " " << c.value;
        EXPECT_EQ(localizedFormat(c.format, "es", {&arg, 1}), c.spanish)
            << c.format << " " << c.value;
        char printed[64];
        std::snprintf(printed, sizeof printed, c.format, c.value);
        EXPECT_EQ(std::string(printed), c.english) << "the table itself must agree with printf";
    }
}

TEST(LocalizedFormatTest, LongestFixedFormIsWrittenWhole) {
    const FormatArg arg(-std::numeric_limits<double>::max());
    const std::string text = localizedFormat("%.999f", "es", {&arg, 1});
    ASSERT_EQ(text.size(), 1u + 309u + 1u + 999u);
    EXPECT_EQ(text.substr(0, 5), "-1797");
    EXPECT_EQ(text.substr(311), std::string(999, '0'));
    EXPECT_EQ(text[310], ',');
}

TEST(LocalizedFormatTest, NumbersWithoutDigitsUseTheLanguagesNames) {
    const FormatArg values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    EXPECT_EQ(localizedFormat("%.2f %f %.1f", "es", values), "NaN ∞ -∞");
    EXPECT_EQ(localizedFormat("%.2f %f %.1f", "en", values), "NaN ∞ -∞");
}

}  // namespace
}  // namespace corvel
