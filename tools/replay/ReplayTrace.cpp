// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayTrace.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

#include "EventNames.h"

namespace corvel::replay {

namespace {

// Turns the actions of a replay into lines of output, as JSON or as padded text. The public
// recorders share one pattern: begin() writes the time and the kind, or returns false so that the
// recorder stops there; small writers such as text(), integer() and quoted() append the body;
// end() closes the line. Everything collects in buffer_, which end() hands to the FILE once a
// finished record brings it to this threshold of 65536 bytes, and which flush() empties on request
// and at destruction.
constexpr std::size_t flushThreshold = 1 << 16;

// The switch has no default, so a compiler can warn when a Decision is added without a name; the
// return after it is reached only by a value outside the enumerators. The names go into JSON
// strings unescaped, so they must not contain quotes or backslashes.
std::string_view decisionName(ReplayTrace::Decision d) {
    switch (d) {
        case ReplayTrace::Decision::untapped:
            return "untapped";
        case ReplayTrace::Decision::passed:
            return "passed";
        case ReplayTrace::Decision::swallowed:
            return "swallowed";
    }
    return "unknown";
}

std::string compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool isScroll(const Event& e) {
    return e.type == EventType::scrollWheel;
}
bool isKey(const Event& e) {
    return e.type == EventType::keyDown || e.type == EventType::keyUp;
}

}  // namespace

ReplayTrace::ReplayTrace(std::FILE* out, Format format, bool keepScrollSamples)
    : out_(out), format_(format), keepSamples_(keepScrollSamples) {
    // A record may start just below the threshold and run past it before end() checks the size.
    // Twice the threshold leaves room for that without a reallocation, as long as the record
    // itself stays under 64 KiB.
    buffer_.reserve(flushThreshold * 2);
}

ReplayTrace::~ReplayTrace() {
    flush();
}

// The fflush runs even when buffer_ is empty, because end() may have passed earlier records to
// stdio without flushing them. Clearing the buffer makes a second call, such as the one from the
// destructor, write nothing twice. Without an output file the buffered text is dropped.
void ReplayTrace::flush() {
    if (!buffer_.empty() && out_) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
    if (out_) std::fflush(out_);
}

// The longest 64-bit value takes 20 characters, sign included, so 24 are enough and the to_chars
// result needs no error check. to_chars also ignores the locale, so no digit grouping can slip
// into the output.
void ReplayTrace::integer(std::int64_t value) {
    std::array<char, 24> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    buffer_.append(digits.data(), r.ptr);
}

void ReplayTrace::unsignedInteger(std::uint64_t value) {
    std::array<char, 24> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    buffer_.append(digits.data(), r.ptr);
}

// to_chars gives lowercase digits without a prefix, so both are adjusted here: 31 comes back as
// "1f" and is written as 0x1F. Only the text format uses this, since JSON has no hexadecimal
// numbers.
void ReplayTrace::hex(std::uint64_t value) {
    std::array<char, 24> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
    buffer_.append("0x");
    for (const char* c = digits.data(); c != r.ptr; ++c) {
        buffer_.push_back(*c >= 'a' && *c <= 'f' ? static_cast<char>(*c - 'a' + 'A') : *c);
    }
}

// Shortest round-trip text: the same double always prints the same way.
void ReplayTrace::real(double value) {
    std::array<char, 32> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    buffer_.append(digits.data(), r.ptr);
}

// Text that is not UTF-8 (a diagnostic quoting a broken settings file) is shown with
// replacement characters rather than stopping the trace.
void ReplayTrace::quoted(std::string_view s) {
    // Besides the quotes, dump() escapes line breaks and control characters, so the text cannot
    // split a record over two lines. With the default error handler, dump() would throw on invalid
    // UTF-8.
    buffer_.append(
        nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Starts a record; the caller must write exactly one JSON value after it and then call end(), and
// must do neither when this returns false. For time 1.5 and kind "input", JSON gets
// {"t":1.500000,"input": and stays open for the value. The kind is not escaped, so it has to be a
// plain word.
bool ReplayTrace::begin(double time, std::string_view kind) {
    if (format_ == Format::none) return false;
    // Microseconds are as fine as virtual time gets here; fixed digits keep lines comparable.
    std::array<char, 32> digits{};
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), time,
                                 std::chars_format::fixed, 6);
    if (format_ == Format::json) {
        buffer_.append("{\"t\":");
        buffer_.append(digits.data(), r.ptr);
        buffer_.append(",\"");
        buffer_.append(kind);
        buffer_.append("\":");
    } else {
        const std::size_t width = static_cast<std::size_t>(r.ptr - digits.data());
        // Right-aligns the time in 12 columns and pads the kind to 10, so that the bodies line up.
        // "1.500000" is 8 characters and gets 4 spaces in front; "input" gets 5 behind it, plus
        // the separating space. Longer values are not cut, they just push the line to the right.
        if (width < 12) buffer_.append(12 - width, ' ');
        buffer_.append(digits.data(), r.ptr);
        buffer_.append("  ");
        buffer_.append(kind);
        if (kind.size() < 10) buffer_.append(10 - kind.size(), ' ');
        buffer_.push_back(' ');
    }
    return true;
}

void ReplayTrace::end() {
    // Closes the object that begin() opened; the value inside it must already be complete.
    if (format_ == Format::json) buffer_.push_back('}');
    buffer_.push_back('\n');
    // The size is checked only here, after the newline, so what goes to the file from this place
    // is made of whole records. stdio may still hold the bytes until flush().
    if (buffer_.size() >= flushThreshold) {
        if (out_) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
    }
}

// In JSON this writes two bare members without braces or a leading comma, so the caller supplies
// both.
void ReplayTrace::location(const Event& e) {
    if (format_ == Format::json) {
        text("\"x\":");
        real(e.location.x);
        text(",\"y\":");
        real(e.location.y);
    } else {
        text("at (");
        real(e.location.x);
        text(", ");
        real(e.location.y);
        text(")");
    }
}

void ReplayTrace::device(const MouseID& id) {
    std::array<char, MouseID::maxTextLength> digits;
    // write() fills the local array and its result is taken as the length. text() copies the
    // characters into buffer_ before the array goes out of scope.
    text(std::string_view(digits.data(), id.write(digits)));
}

// The two formats differ in content: the text line also shows where the event happened, while the
// JSON record leaves the location out. The button number appears only for the three otherMouse
// types, and the device only when the event carries one.
void ReplayTrace::decision(double time, const Event& input, Decision d) {
    if (!begin(time, "input")) return;
    if (format_ == Format::json) {
        text("{\"type\":\"");
        text(eventTypeName(input.type));
        text("\"");
        if (input.type == EventType::otherMouseDown || input.type == EventType::otherMouseUp ||
            input.type == EventType::otherMouseDragged) {
            text(",\"button\":");
            integer(input.buttonNumber);
        }
        if (input.device) {
            text(",\"device\":\"");
            device(*input.device);
            text("\"");
        }
        text(",\"decision\":\"");
        text(decisionName(d));
        text("\"}");
    } else {
        text(eventTypeName(input.type));
        if (input.type == EventType::otherMouseDown || input.type == EventType::otherMouseUp ||
            input.type == EventType::otherMouseDragged) {
            text(" button ");
            integer(input.buttonNumber);
        }
        if (input.device) {
            text(" of ");
            device(*input.device);
        }
        text(" ");
        location(input);
        text(" -> ");
        text(decisionName(d));
    }
    end();
}

void ReplayTrace::posted(double time, const Event& e) {
    // Samples are taken before begin() can return, so a plot can be drawn even with Format::none.
    // Every posted event is passed on, not just the scrolls.
    if (keepSamples_) plot_.record(time, e);
    if (!begin(time, "posted")) return;
    if (format_ == Format::json) {
        text("{\"type\":\"");
        text(eventTypeName(e.type));
        text("\"");
        // The event type picks one of three layouts: scroll, key, or button with location for all
        // the rest. Whatever is posted that is neither scroll nor key is therefore printed as a
        // button event.
        if (isScroll(e)) {
            text(",\"pixels\":[");
            // The vertical delta comes first, in the text format too: -12 vertical and 0
            // horizontal give [-12,0] here and "scroll -12/0 px" there.
            integer(e.verticalScroll.pointDelta);
            text(",");
            integer(e.horizontalScroll.pointDelta);
            text("],\"scrollPhase\":\"");
            text(scrollPhaseName(e.scrollPhase));
            text("\",\"momentumPhase\":\"");
            text(momentumPhaseName(e.momentumPhase));
            text("\",\"continuous\":");
            text(e.isContinuous ? "true" : "false");
        } else if (isKey(e)) {
            text(",\"keyCode\":");
            integer(e.keyCode);
            text(",\"down\":");
            text(e.keyDown ? "true" : "false");
        } else {
            text(",\"button\":");
            integer(e.buttonNumber);
            text(",");
            location(e);
        }
        text(",\"flags\":");
        // JSON writes flags and marker even when they are zero, so the records of one layout have
        // the same members. The text format drops zeros to stay short.
        unsignedInteger(e.flags);
        text(",\"marker\":");
        integer(e.sourceUserData);
        text("}");
    } else {
        if (isScroll(e)) {
            text("scroll ");
            integer(e.verticalScroll.pointDelta);
            text("/");
            integer(e.horizontalScroll.pointDelta);
            text(" px");
            if (e.scrollPhase != ScrollPhase::none) {
                text(" ");
                text(scrollPhaseName(e.scrollPhase));
            }
            if (e.momentumPhase != MomentumPhase::none) {
                text(" momentum ");
                text(momentumPhaseName(e.momentumPhase));
            }
        } else if (isKey(e)) {
            text("key ");
            integer(e.keyCode);
            text(e.keyDown ? " down" : " up");
        } else {
            text(eventTypeName(e.type));
            text(" button ");
            integer(e.buttonNumber);
            text(" ");
            location(e);
        }
        if (e.flags != 0) {
            text(" flags ");
            hex(e.flags);
        }
        if (e.sourceUserData != 0) {
            text(" [");
            // The marker is signed, and the cast shows its bit pattern: -1 appears as
            // 0xFFFFFFFFFFFFFFFF here, but as -1 in JSON.
            hex(static_cast<std::uint64_t>(e.sourceUserData));
            text("]");
        }
    }
    end();
}

void ReplayTrace::log(double time, std::string_view line) {
    if (!begin(time, "log")) return;
    if (format_ == Format::json) {
        quoted(line);
    } else {
        text(line);
    }
    end();
}

void ReplayTrace::launched(double time, const std::string& path,
                           const std::vector<std::string>& arguments, bool started) {
    if (!begin(time, "launched")) return;
    if (format_ == Format::json) {
        text("{\"path\":");
        quoted(path);
        text(",\"arguments\":");
        buffer_.append(nlohmann::json(arguments).dump(-1, ' ', false,
                                                      nlohmann::json::error_handler_t::replace));
        text(",\"started\":");
        text(started ? "true" : "false");
        text("}");
    } else {
        text(path);
        for (const auto& argument : arguments) {
            text(" ");
            // Arguments are quoted in the text format as well, so that one containing a space can
            // be told from two: the single argument a b prints as "a b".
            quoted(argument);
        }
        if (!started) text(" (failed to start)");
    }
    end();
}

void ReplayTrace::openedLocation(double time, std::string_view location) {
    if (!begin(time, "opened")) return;
    format_ == Format::json ? quoted(location) : text(location);
    end();
}

void ReplayTrace::openedApplication(double time, std::string_view bundleIdentifier) {
    if (!begin(time, "openedApp")) return;
    format_ == Format::json ? quoted(bundleIdentifier) : text(bundleIdentifier);
    end();
}

void ReplayTrace::tap(double time, bool running) {
    if (!begin(time, "tap")) return;
    // The quotes are part of the literals because text() does not add any, and JSON needs a string
    // as the value.
    format_ == Format::json ? text(running ? "\"started\"" : "\"stopped\"")
                            : text(running ? "started" : "stopped");
    end();
}

// Shares the kind "tap" with tap(), so one key covers the tap's starts, stops and disablings, and
// the value tells them apart.
void ReplayTrace::tapDisabled(double time, bool byTimeout) {
    if (!begin(time, "tap")) return;
    if (format_ == Format::json) {
        text(byTimeout ? "\"disabledByTimeout\"" : "\"disabledByUserInput\"");
    } else {
        text(byTimeout ? "disabled by timeout" : "disabled by user input");
    }
    end();
}

void ReplayTrace::settingsWritten(double time, std::string_view contents) {
    if (!begin(time, "settings")) return;
    // The file as written, on one line; an unparsable file (never expected) is shown as text.
    const auto parsed = nlohmann::ordered_json::parse(contents, nullptr, false);
    if (format_ == Format::json) {
        parsed.is_discarded() ? quoted(contents) : text(compact(parsed));
    } else {
        text("written ");
        parsed.is_discarded() ? text(contents) : text(compact(parsed));
    }
    end();
}

void ReplayTrace::terminated(double time) {
    if (!begin(time, "terminated")) return;
    if (format_ == Format::json) {
        // The record has nothing to add, but JSON still needs a value after the key.
        text("true");
    } else {
        // No body follows in the text format, so the space that begin() put after the kind is
        // taken off again. The loop stops at the last letter of the kind and cannot reach an
        // earlier record.
        while (!buffer_.empty() && buffer_.back() == ' ')
            buffer_.pop_back();
    }
    end();
}

}  // namespace corvel::replay
