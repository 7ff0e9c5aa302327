// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/PixelsPerNotchSetting.h"

#include <charconv>
#include <string>
#include <system_error>

#include "backends/linux/HiResScrollEncoder.h"
#include "platform/Log.h"

namespace corvel {

double PixelsPerNotchSetting::read(const UserDefaults& defaults) {
    constexpr double fallback = HiResScrollEncoder::defaultPixelsPerNotch;
    const std::string name(key);
    const auto stored = defaults.string(name);
    if (!stored) return fallback;
    double value = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, value);
    // A notch shorter than a pixel or longer than a screen is a typing mistake.
    if (error != std::errc{} || stop != end || !(value >= 1.0 && value <= 1000.0)) {
        Log::line("Ignoring " + name + " \"" + *stored +
                  "\": not a number of pixels from 1 to 1000; using 53");
        return fallback;
    }
    return value;
}

}  // namespace corvel
