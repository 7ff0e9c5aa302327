// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backends/linux/MouseNode.h"
#include "platform/MouseID.h"

namespace corvel {

// What a mouse is called and where it sits, in the form the device list shows and keys its
// profiles by. Everything here is a pure function of what udev reports, so the same mouse in
// the same port gets the same identity after every reboot.
struct MouseIdentity {
    static constexpr std::size_t maxNameCharacters = 128;

    struct Name {
        std::string text;
        bool invalidUtf8 = false;  // bytes that were not UTF-8 became U+FFFD
        bool truncated = false;    // cut to maxNameCharacters
    };

    // The id the device list gives the mouse (LinuxHidService's vendor, product and location),
    // which its events carry; none when it lacks a vendor or product id, as the list then
    // leaves it out.
    static std::optional<MouseID> idOf(const MouseNode& node);

    // The kernel's bus type (id/bustype) as the device list names the transport.
    static std::string transport(std::uint32_t busType);

    // A USB device's port chain as its sysfs name spells it ("3-1.4.2": bus 3, ports 1, 4, 2):
    // the bus in the top byte and one nibble per hop below it, as the HID system numbers
    // locations. None when the name is not a port chain or does not fit (a port above 15,
    // more than six hops).
    static std::optional<std::int64_t> usbLocation(std::string_view usbSysname);

    // A location for a device without a USB port chain (Bluetooth, I2C, PS/2): a 32-bit
    // FNV-1a hash of its unique id or its device path.
    static std::int64_t hashedLocation(std::string_view stableKey);

    // A device name made safe to show: valid UTF-8, no control characters, at most
    // maxNameCharacters characters.
    static Name sanitizeName(std::string_view raw);
};

}  // namespace corvel
