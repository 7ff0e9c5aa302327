// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Event.h"

namespace corvel {
namespace {

ScrollAxisDeltas pixelAxis(std::int32_t pixels) {
    std::int64_t lines = pixels / Event::pixelsPerLine;
    if (lines == 0 && pixels != 0) lines = pixels > 0 ? 1 : -1;
    return ScrollAxisDeltas{lines, Fixed16_16::fromWhole(pixels), pixels};
}

}  // namespace

Event Event::pixelScroll(std::int32_t verticalPixels, std::int32_t horizontalPixels,
                         Point location) {
    Event event;
    event.type = EventType::scrollWheel;
    event.location = location;
    event.verticalScroll = pixelAxis(verticalPixels);
    event.horizontalScroll = pixelAxis(horizontalPixels);
    event.isContinuous = true;
    return event;
}

Event Event::mouse(EventType type, Point location, std::int64_t buttonNumber) {
    Event event;
    event.type = type;
    event.location = location;
    event.buttonNumber = buttonNumber;
    return event;
}

Event Event::keyboard(std::uint16_t keyCode, bool down) {
    Event event;
    event.type = down ? EventType::keyDown : EventType::keyUp;
    event.keyCode = keyCode;
    event.keyDown = down;
    return event;
}

Event Event::tapDisabledNotice(EventType noticeType) {
    Event event;
    event.type = noticeType;
    return event;
}

}  // namespace corvel
