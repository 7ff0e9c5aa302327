#pragma once

#include <cstdint>

namespace corvel {

// Turns the program's pixel scrolls into the kernel's wheel units: 120 high-resolution units
// per notch, units = pixels × 120 / pixels per notch, the fraction carried to the next
// scroll. Whenever the units sent on an axis add up to a whole notch, that notch goes out as a
// classic wheel step in the same frame, as the kernel's HID driver reports a high-resolution
// wheel, so clients that only read classic steps still scroll.
class HiResScrollEncoder {
  public:
    static constexpr double defaultPixelsPerNotch = 53.0;

    // One frame's values, in the kernel's signs (positive: up, right); zero means not sent.
    struct Frame {
        std::int32_t wheelHiRes = 0;
        std::int32_t wheel = 0;
        std::int32_t hwheelHiRes = 0;
        std::int32_t hwheel = 0;

        bool empty() const { return wheelHiRes == 0 && hwheelHiRes == 0; }
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    explicit HiResScrollEncoder(double pixelsPerNotch = defaultPixelsPerNotch);

    // Pixels as the program counts them: positive vertical scrolls up, positive horizontal
    // scrolls left (the kernel counts right as positive).
    Frame encode(double verticalPixels, double horizontalPixels);
    void reset();

  private:
    struct Axis {
        double carry = 0.0;            // units below one, owed to the next scroll
        std::int32_t towardNotch = 0;  // units sent since the last classic step
    };
    void step(Axis& axis, double pixels, std::int32_t& hiRes, std::int32_t& notches) const;

    double unitsPerPixel_;
    Axis vertical_;
    Axis horizontal_;
};

}  // namespace corvel
