// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a replay recording: every line either parses or is rejected with its line
// number; never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ReplayReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        corvel::replay::ReplayReader reader(std::move(text));
        while (reader.next()) {
        }
    } catch (const corvel::replay::RecordingError&) {
    }
    return 0;
}
