// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayReader.h"

#include "EventNames.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <limits>

namespace corvel::replay {

namespace od = simdjson::ondemand;

namespace {

// Turns simdjson's results into values or a RecordingError naming the member.
class LineParser {
  public:
    explicit LineParser(std::size_t number) : number_(number) {}

    [[noreturn]] void fail(const std::string& problem) const {
        throw RecordingError(number_, problem);
    }

    template <class T>
    T check(simdjson::simdjson_result<T>&& result, std::string_view member, const char* expected) {
        T value;
        if (const auto error = std::move(result).get(value); error != simdjson::SUCCESS) {
            if (error == simdjson::INCORRECT_TYPE || error == simdjson::NUMBER_ERROR ||
                error == simdjson::NUMBER_OUT_OF_RANGE) {
                fail("\"" + std::string(member) + "\" must be " + expected);
            }
            fail(std::string("malformed JSON (") + simdjson::error_message(error) + ")");
        }
        return value;
    }

    double number(od::value value, std::string_view member) {
        const double d = check(value.get_double(), member, "a number");
        if (!std::isfinite(d)) fail("\"" + std::string(member) + "\" must be a finite number");
        return d;
    }
    std::int64_t integer(od::value value, std::string_view member) {
        return check(value.get_int64(), member, "an integer");
    }
    std::uint64_t unsignedInteger(od::value value, std::string_view member) {
        return check(value.get_uint64(), member, "a non-negative integer");
    }
    bool boolean(od::value value, std::string_view member) {
        return check(value.get_bool(), member, "true or false");
    }
    std::string_view string(od::value value, std::string_view member) {
        return check(value.get_string(), member, "a string");
    }
    od::object object(od::value value, std::string_view member) {
        return check(value.get_object(), member, "an object");
    }

    // [vertical, horizontal]
    template <class T, class Read>
    std::array<T, 2> pair(od::value value, std::string_view member, Read read) {
        auto array = check(value.get_array(), member, "an array of two values");
        std::array<T, 2> out{};
        std::size_t count = 0;
        for (auto element : array) {
            od::value v = check(std::move(element), member, "an array of two values");
            if (count < 2) out[count] = read(v, member);
            ++count;
        }
        if (count != 2)
            fail("\"" + std::string(member) + "\" must hold two values [vertical, horizontal]");
        return out;
    }

    std::size_t number_;
};

bool isNull(od::value& value) {
    bool null = false;
    return value.is_null().get(null) == simdjson::SUCCESS && null;
}

EventType eventTypeNamed(std::string_view name, LineParser& p) {
    // Only what a tap can see from the hardware is injected.
    const auto type = eventTypeFromName(name);
    if (!type || *type == EventType::null || *type == EventType::keyDown ||
        *type == EventType::keyUp || *type == EventType::flagsChanged) {
        p.fail("unknown event type \"" + std::string(name) + "\"");
    }
    return *type;
}

ScrollPhase scrollPhaseNamed(std::string_view name, LineParser& p) {
    if (const auto phase = scrollPhaseFromName(name)) return *phase;
    p.fail("unknown scroll phase \"" + std::string(name) + "\"");
}

MomentumPhase momentumPhaseNamed(std::string_view name, LineParser& p) {
    if (const auto phase = momentumPhaseFromName(name)) return *phase;
    p.fail("unknown momentum phase \"" + std::string(name) + "\"");
}

InjectEvent parseEvent(od::object object, LineParser& p) {
    InjectEvent inject;
    Event& e = inject.event;
    bool hasType = false, hasX = false, hasY = false;
    for (auto field : object) {
        const std::string_view key = p.check(field.unescaped_key(), "event", "a member name");
        od::value value = p.check(field.value(), key, "a value");
        if (key == "type") {
            e.type = eventTypeNamed(p.string(value, key), p);
            hasType = true;
        } else if (key == "x") {
            e.location.x = p.number(value, key);
            hasX = true;
        } else if (key == "y") {
            e.location.y = p.number(value, key);
            hasY = true;
        } else if (key == "flags") {
            e.flags = p.unsignedInteger(value, key);
        } else if (key == "button") {
            e.buttonNumber = p.integer(value, key);
        } else if (key == "lines") {
            const auto lines = p.pair<std::int64_t>(
                value, key, [&](od::value v, std::string_view k) { return p.integer(v, k); });
            e.verticalScroll.lineDelta = lines[0];
            e.horizontalScroll.lineDelta = lines[1];
        } else if (key == "fixed") {
            const auto fixed = p.pair<double>(
                value, key, [&](od::value v, std::string_view k) { return p.number(v, k); });
            e.verticalScroll.fixedPtDelta = Fixed16_16::fromDouble(fixed[0]);
            e.horizontalScroll.fixedPtDelta = Fixed16_16::fromDouble(fixed[1]);
        } else if (key == "points") {
            const auto points = p.pair<std::int64_t>(
                value, key, [&](od::value v, std::string_view k) { return p.integer(v, k); });
            e.verticalScroll.pointDelta = points[0];
            e.horizontalScroll.pointDelta = points[1];
        } else if (key == "continuous") {
            e.isContinuous = p.boolean(value, key);
        } else if (key == "scrollPhase") {
            e.scrollPhase = scrollPhaseNamed(p.string(value, key), p);
        } else if (key == "momentumPhase") {
            e.momentumPhase = momentumPhaseNamed(p.string(value, key), p);
        } else if (key == "userData") {
            e.sourceUserData = p.integer(value, key);
        } else if (key == "device") {
            if (!isNull(value)) {
                e.device = MouseID::parse(p.string(value, key));
                if (!e.device) {
                    p.fail("\"device\" must be a mouse id, vendor-product-location in decimal");
                }
            }
        } else {
            p.fail("unknown event member \"" + std::string(key) + "\"");
        }
    }
    if (!hasType) p.fail("an event needs a \"type\"");
    if (hasX != hasY) p.fail("an event location needs both \"x\" and \"y\"");
    inject.hasLocation = hasX;
    return inject;
}

HidProperty optionalText(od::value value, std::string_view key, LineParser& p) {
    if (isNull(value)) return {};
    return std::string(p.string(value, key));
}

HidProperty optionalInteger(od::value value, std::string_view key, LineParser& p) {
    if (isNull(value)) return {};
    return p.integer(value, key);
}

PlugMouse parsePlug(od::object object, LineParser& p) {
    PlugMouse plug;
    for (auto field : object) {
        const std::string_view key = p.check(field.unescaped_key(), "plug", "a member name");
        od::value value = p.check(field.value(), key, "a value");
        if (key == "name") {
            plug.name = std::string(p.string(value, key));
        } else if (key == "vendorID") {
            plug.properties.vendorID = optionalInteger(value, key, p);
        } else if (key == "productID") {
            plug.properties.productID = optionalInteger(value, key, p);
        } else if (key == "product") {
            plug.properties.product = optionalText(value, key, p);
        } else if (key == "transport") {
            plug.properties.transport = optionalText(value, key, p);
        } else if (key == "locationID") {
            plug.properties.locationID = optionalInteger(value, key, p);
        } else if (key == "usagePage") {
            plug.properties.usagePage = p.integer(value, key);
        } else if (key == "usage") {
            plug.properties.usage = p.integer(value, key);
        } else {
            p.fail("unknown plug member \"" + std::string(key) + "\"");
        }
    }
    if (plug.name.empty()) p.fail("a plugged mouse needs a \"name\" to unplug it by");
    return plug;
}

DefineScreens parseScreens(od::value value, LineParser& p) {
    DefineScreens define;
    auto array = p.check(value.get_array(), "screens", "an array of screens");
    bool mainChosen = false;
    for (auto element : array) {
        od::object object = p.object(p.check(std::move(element), "screens", "a screen"), "screens");
        Screen screen;
        bool isMain = false, hasFrame = false;
        for (auto field : object) {
            const std::string_view key = p.check(field.unescaped_key(), "screen", "a member name");
            od::value v = p.check(field.value(), key, "a value");
            if (key == "number") {
                if (!isNull(v)) {
                    const auto n = p.integer(v, key);
                    if (n < 0 || n > std::numeric_limits<std::uint32_t>::max()) {
                        p.fail("\"number\" must be a display number from 0 to 4294967295");
                    }
                    screen.number = static_cast<std::uint32_t>(n);
                }
            } else if (key == "fps") {
                const auto fps = p.integer(v, key);
                if (fps < 1 || fps > 1000) p.fail("\"fps\" must be from 1 to 1000");
                screen.maximumFramesPerSecond = static_cast<int>(fps);
            } else if (key == "frame") {
                std::array<double, 4> f{};
                std::size_t count = 0;
                for (auto n : p.check(v.get_array(), key, "[x, y, width, height]")) {
                    od::value nv = p.check(std::move(n), key, "[x, y, width, height]");
                    if (count < 4) f[count] = p.number(nv, key);
                    ++count;
                }
                if (count != 4 || f[2] <= 0 || f[3] <= 0) {
                    p.fail("\"frame\" must be [x, y, width, height] with a positive size");
                }
                screen.frame = Rect{{f[0], f[1]}, f[2], f[3]};
                hasFrame = true;
            } else if (key == "main") {
                isMain = p.boolean(v, key);
            } else {
                p.fail("unknown screen member \"" + std::string(key) + "\"");
            }
        }
        if (!hasFrame) p.fail("a screen needs a \"frame\"");
        if (isMain) {
            if (mainChosen) p.fail("only one screen can be the main screen");
            mainChosen = true;
            define.mainIndex = define.screens.size();
        }
        define.screens.push_back(screen);
    }
    if (define.screens.empty()) p.fail("\"screens\" must list at least one screen");
    return define;
}

ReportApplication parseApplication(od::value value, LineParser& p) {
    if (isNull(value)) return {};
    TrackedApplication application;
    for (auto field : p.object(value, "application")) {
        const std::string_view key = p.check(field.unescaped_key(), "application", "a member name");
        od::value v = p.check(field.value(), key, "a value");
        if (key == "id") {
            application.id = std::string(p.string(v, key));
        } else if (key == "name") {
            application.name = std::string(p.string(v, key));
        } else if (key == "fullScreen") {
            application.fullScreen = p.boolean(v, key);
        } else if (key == "corvel") {
            application.isThisProgram = p.boolean(v, key);
        } else {
            p.fail("unknown application member \"" + std::string(key) + "\"");
        }
    }
    if (application.id.empty()) p.fail("an application needs an \"id\"");
    if (application.name.empty()) application.name = application.id;
    return {std::move(application)};
}

Command parseCommand(std::string_view verb, od::value value, LineParser& p) {
    if (verb == "event") return parseEvent(p.object(value, verb), p);
    if (verb == "accessibility") return SetAccessibility{p.boolean(value, verb)};
    if (verb == "inputMonitoring") return SetInputMonitoring{p.boolean(value, verb)};
    if (verb == "enabled") return SetEnabled{p.boolean(value, verb)};
    if (verb == "sharedProfile") return SetSharedProfile{p.boolean(value, verb)};
    if (verb == "selectMouse") {
        if (isNull(value)) return SelectMouse{std::nullopt};
        return SelectMouse{std::string(p.string(value, verb))};
    }
    if (verb == "profile") {
        od::object object = p.object(value, verb);
        return EditProfile{std::string(p.check(object.raw_json(), verb, "an object"))};
    }
    if (verb == "plug") return parsePlug(p.object(value, verb), p);
    if (verb == "unplug") return UnplugMouse{std::string(p.string(value, verb))};
    if (verb == "screens") return parseScreens(value, p);
    if (verb == "tapDisabled") {
        const std::string_view reason = p.string(value, verb);
        if (reason == "timeout") return DisableTap{SimEventServices::DisabledBy::timeout};
        if (reason == "userInput") return DisableTap{SimEventServices::DisabledBy::userInput};
        p.fail("\"tapDisabled\" must be \"timeout\" or \"userInput\"");
    }
    if (verb == "application") return parseApplication(value, p);
    if (verb == "activate") {
        const std::string_view which = p.string(value, verb);
        if (which == "other") return ActivateOtherApplication{};
        if (which == "corvel") return ActivateCorvel{};
        p.fail("\"activate\" must be \"other\" or \"corvel\"");
    }
    if (verb == "end") {
        if (!p.boolean(value, verb)) p.fail("\"end\" must be true");
        return EndSession{};
    }
    p.fail("unknown command \"" + std::string(verb) + "\"");
}

ReplayLine parseDocument(od::document& doc, std::size_t number) {
    LineParser p(number);
    od::object object = p.check(doc.get_object(), "line", "a JSON object");
    std::optional<double> time;
    std::optional<Command> command;
    for (auto field : object) {
        const std::string_view key = p.check(field.unescaped_key(), "line", "a member name");
        od::value value = p.check(field.value(), key, "a value");
        if (key == "t") {
            if (time) p.fail("\"t\" is given twice");
            time = p.number(value, key);
            if (*time < 0 || *time > ReplayReader::maxTimeSeconds) {
                p.fail("\"t\" must be from 0 to 1000000 seconds");
            }
        } else {
            if (command)
                p.fail("one command per line (found \"" + std::string(key) + "\" as well)");
            command = parseCommand(key, value, p);
        }
    }
    // Only past the end of the input has the document no current location.
    const char* trailing = nullptr;
    if (doc.current_location().get(trailing) == simdjson::SUCCESS) {
        p.fail("unexpected text after the JSON object");
    }
    if (!time) p.fail("missing \"t\" (the time in seconds)");
    if (!command) p.fail("missing a command");
    return ReplayLine{number, *time, std::move(*command)};
}

}  // namespace

struct ReplayReader::Impl {
    simdjson::padded_string text;
    std::size_t offset = 0;
    std::size_t lineNumber = 0;
    double lastTime = 0.0;
    od::parser parser;
};

ReplayReader::ReplayReader(std::string text) : impl_(std::make_unique<Impl>()) {
    impl_->text = simdjson::padded_string(text);
}

ReplayReader::~ReplayReader() = default;

std::optional<ReplayLine> ReplayReader::next() {
    Impl& s = *impl_;
    const std::string_view all(s.text.data(), s.text.size());
    while (s.offset < all.size()) {
        const std::size_t end = std::min(all.find('\n', s.offset), all.size());
        std::string_view line = all.substr(s.offset, end - s.offset);
        const std::size_t start = s.offset;
        s.offset = end + 1;
        ++s.lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;

        // The rest of the padded buffer stands behind the line as the parser's padding.
        simdjson::padded_string_view view(s.text.data() + start, line.size(),
                                          s.text.size() + simdjson::SIMDJSON_PADDING - start);
        od::document doc;
        if (const auto error = s.parser.iterate(view).get(doc); error != simdjson::SUCCESS) {
            throw RecordingError(s.lineNumber, std::string("malformed JSON (") +
                                                   simdjson::error_message(error) + ")");
        }
        ReplayLine parsed = parseDocument(doc, s.lineNumber);
        if (parsed.time < s.lastTime) {
            throw RecordingError(s.lineNumber, "time goes backwards (" +
                                                   std::to_string(parsed.time) + " after " +
                                                   std::to_string(s.lastTime) + ")");
        }
        s.lastTime = parsed.time;
        return parsed;
    }
    return std::nullopt;
}

ReplayLine ReplayReader::parseLine(std::string_view line, std::size_t number) {
    simdjson::padded_string padded(line);
    od::parser parser;
    od::document doc;
    if (const auto error = parser.iterate(padded).get(doc); error != simdjson::SUCCESS) {
        throw RecordingError(
            number, std::string("malformed JSON (") + simdjson::error_message(error) + ")");
    }
    return parseDocument(doc, number);
}

}  // namespace corvel::replay
