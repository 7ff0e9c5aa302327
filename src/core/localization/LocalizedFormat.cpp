// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizedFormat.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>

namespace corvel {

namespace {

// Widths, precisions and positions above this are not placeholders we write ourselves.
constexpr int kMaxNumber = 999;

struct Placeholder {
    std::optional<int> position;  // 1-based, when numbered
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    std::optional<int> precision;
    char conversion = '\0';
    std::size_t length = 0;  // characters of `format` the placeholder spans, from its "%"
};

class Scanner {
  public:
    Scanner(std::string_view text, std::size_t at) : text_(text), at_(at) {}

    bool done() const { return at_ >= text_.size(); }
    char peek() const { return done() ? '\0' : text_[at_]; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    bool peekDigit() const { return peek() >= '0' && peek() <= '9'; }
    // A run of decimal digits; none when there are none or the value is out of range.
    std::optional<int> number() {
        if (!peekDigit()) return std::nullopt;
        int value = 0;
        while (peekDigit()) {
            value = value * 10 + (peek() - '0');
            if (value > kMaxNumber) return std::nullopt;
            ++at_;
        }
        return value;
    }
    std::size_t position() const { return at_; }
    void rewind(std::size_t at) { at_ = at; }

  private:
    std::string_view text_;
    std::size_t at_;
};

// Parses the placeholder whose "%" is at `start`; none when the text there is not one.
std::optional<Placeholder> parsePlaceholder(std::string_view format, std::size_t start) {
    Scanner in(format, start + 1);
    Placeholder p;
    // "%2$..." names the argument; digits without "$" are a width.
    const std::size_t afterPercent = in.position();
    if (in.peekDigit() && in.peek() != '0') {
        const auto n = in.number();
        if (n && in.accept('$')) {
            p.position = *n;
        } else {
            in.rewind(afterPercent);
        }
    }
    for (;;) {
        if (in.accept('0')) {
            p.zeroPad = true;
        } else if (in.accept('-')) {
            p.leftAlign = true;
        } else {
            break;
        }
    }
    if (in.peekDigit()) {
        const auto width = in.number();
        if (!width) return std::nullopt;
        p.width = *width;
    }
    if (in.accept('.')) {
        p.precision = in.peekDigit() ? in.number() : std::optional<int>(0);
        if (!p.precision) return std::nullopt;
    }
    // Length modifiers change nothing: arguments carry their full value.
    while (in.accept('h') || in.accept('l') || in.accept('q') || in.accept('z') || in.accept('j') ||
           in.accept('t')) {
    }
    switch (const char c = in.peek()) {
        case '@':
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'f':
        case 'F':
        case '%':
            p.conversion = c;
            break;
        default:
            return std::nullopt;
    }
    if (p.conversion == '%' && in.position() != start + 1) return std::nullopt;  // "%%" only
    p.length = in.position() + 1 - start;
    return p;
}

std::string integerText(const FormatArg::Value& value, int base, bool upper) {
    char buffer[72];
    char* end = buffer;
    if (const auto* s = std::get_if<long long>(&value)) {
        // The magnitude in unsigned arithmetic, so the smallest value does not overflow.
        const bool negative = *s < 0;
        const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(*s)
                                                      : static_cast<unsigned long long>(*s);
        if (negative) *end++ = '-';
        end = std::to_chars(end, buffer + sizeof buffer, magnitude, base).ptr;
    } else {
        end = std::to_chars(end, buffer + sizeof buffer, std::get<unsigned long long>(value), base)
                  .ptr;
    }
    std::string text(buffer, end);
    if (upper) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The digits are printf's in the C locale: the exact binary value, rounded half to even only
// on an exact tie (2.345 is stored slightly above and gives "2.35"; 0.125 gives "0.12"). ICU
// would round the shortest decimal form instead ("2.34"). Only the decimal separator is the
// language's, and there is no grouping.
std::optional<std::string> floatingText(double value, int decimals, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    if (!std::isfinite(value)) {
        // Not a number and infinity have no digits to round; ICU names them per language.
        const icu::UnicodeString formatted = icu::number::NumberFormatter::withLocale(locale)
                                                 .grouping(UNUM_GROUPING_OFF)
                                                 .formatDouble(value, status)
                                                 .toString(status);
        if (U_FAILURE(status)) return std::nullopt;
        std::string text;
        formatted.toUTF8String(text);
        return text;
    }
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string separator;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)
        .toUTF8String(separator);

    // The largest double has 309 integer digits; a sign and a point come on top.
    std::string text(static_cast<std::size_t>(decimals) + 320, '\0');
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return std::nullopt;
    text.resize(static_cast<std::size_t>(written.ptr - text.data()));
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, separator);
    }
    return text;
}

// The argument written for one placeholder; none when it does not fit.
std::optional<std::string> render(const Placeholder& p, const FormatArg* arg,
                                  std::string_view languageCode) {
    if (arg == nullptr) return std::nullopt;
    const FormatArg::Value& value = arg->value();
    const bool isInteger = std::holds_alternative<long long>(value) ||
                           std::holds_alternative<unsigned long long>(value);
    switch (p.conversion) {
        case '@':
            if (const auto* text = std::get_if<std::string>(&value)) return *text;
            return std::nullopt;
        case 'd':
        case 'i':
        case 'u':
            if (isInteger) return integerText(value, 10, false);
            return std::nullopt;
        case 'x':
        case 'X':
            if (isInteger) return integerText(value, 16, p.conversion == 'X');
            return std::nullopt;
        case 'f':
        case 'F':
            if (const auto* number = std::get_if<double>(&value)) {
                const icu::Locale locale(std::string(languageCode).c_str());
                return floatingText(*number, p.precision.value_or(6), locale);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::size_t codePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void pad(std::string& text, const Placeholder& p) {
    const std::size_t shown = codePoints(text);
    const auto width = static_cast<std::size_t>(p.width);
    if (shown >= width) return;
    const std::size_t missing = width - shown;
    if (p.leftAlign) {
        text.append(missing, ' ');
    } else if (p.zeroPad && p.conversion != '@') {
        const std::size_t sign = (!text.empty() && text.front() == '-') ? 1 : 0;
        text.insert(sign, missing, '0');
    } else {
        text.insert(0, missing, ' ');
    }
}

}  // namespace

std::string localizedFormat(std::string_view format, std::string_view languageCode,
                            std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size());
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find('%', i);
        out.append(format.substr(i, percent - i));
        if (percent == std::string_view::npos) break;
        const auto placeholder = parsePlaceholder(format, percent);
        if (!placeholder) {
            out.push_back('%');
            i = percent + 1;
            continue;
        }
        i = percent + placeholder->length;
        if (placeholder->conversion == '%') {
            out.push_back('%');
            continue;
        }
        const std::size_t index = placeholder->position
                                      ? static_cast<std::size_t>(*placeholder->position - 1)
                                      : nextArgument++;
        const FormatArg* arg = index < args.size() ? &args[index] : nullptr;
        if (auto text = render(*placeholder, arg, languageCode)) {
            pad(*text, *placeholder);
            out += *text;
        } else {
            out.append(format.substr(percent, placeholder->length));
        }
    }
    return out;
}

}  // namespace corvel
