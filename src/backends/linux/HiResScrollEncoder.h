// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace corvel {

// Turns the program's pixel scrolls into the kernel's wheel units: 120 high-resolution units
// per notch, units = pixels × 120 / pixels per notch, the fraction carried to the next
// scroll. What a clone then sends of them, and its classic steps, is its `CloneWheel`'s.
class HiResScrollEncoder {
  public:
    static constexpr double defaultPixelsPerNotch = 53.0;

    // One scroll's whole units, in the kernel's signs (positive: up, right).
    struct Units {
        std::int32_t vertical = 0;
        std::int32_t horizontal = 0;

        bool empty() const { return vertical == 0 && horizontal == 0; }
        friend bool operator==(const Units&, const Units&) = default;
    };

    explicit HiResScrollEncoder(double pixelsPerNotch = defaultPixelsPerNotch);

    // Pixels as the program counts them: positive vertical scrolls up, positive horizontal
    // scrolls left (the kernel counts right as positive).
    Units encode(double verticalPixels, double horizontalPixels);
    void reset();

  private:
    std::int32_t step(double& carry, double pixels) const;

    double unitsPerPixel_;
    double verticalCarry_ = 0.0;  // units below one, owed to the next scroll
    double horizontalCarry_ = 0.0;
};

}  // namespace corvel
