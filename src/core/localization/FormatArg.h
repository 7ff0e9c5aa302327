// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace corvel {

// One argument of a localised format: a text, an integer or a floating-point number. The kind
// is kept so a placeholder of another kind is left alone instead of reading the wrong value.
class FormatArg {
  public:
    using Value = std::variant<std::string, long long, unsigned long long, double>;

    FormatArg(std::string text) : value_(std::move(text)) {}         // NOLINT: implicit by design
    FormatArg(std::string_view text) : value_(std::string(text)) {}  // NOLINT
    FormatArg(const char* text) : value_(std::string(text != nullptr ? text : "")) {}  // NOLINT

    template <std::signed_integral T>
    FormatArg(T number) : value_(static_cast<long long>(number)) {}  // NOLINT

    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T number)
        : value_(static_cast<unsigned long long>(number)) {}  // NOLINT

    FormatArg(double number) : value_(number) {}                      // NOLINT
    FormatArg(float number) : value_(static_cast<double>(number)) {}  // NOLINT

    // A flag or a single character is almost always a mistake for a text or a count.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;
    FormatArg(wchar_t) = delete;
    FormatArg(char8_t) = delete;
    FormatArg(char16_t) = delete;
    FormatArg(char32_t) = delete;

    const Value& value() const { return value_; }

  private:
    Value value_;
};

}  // namespace corvel
