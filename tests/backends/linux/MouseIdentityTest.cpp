// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/MouseIdentity.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include "backends/linux/LinuxHidService.h"
#include "models/MouseDevice.h"

namespace corvel {
namespace {

// Checks how a mouse is identified: where it is attached, by which transport, under what id and
// with what display name. USB port chains turn into packed numbers and other addresses into 32-bit
// hashes, and the id test uses one location of each kind. That test compares two independent
// routes from the same node, the device list's record and the id carried by events. The other
// tests are plain input and output checks, and none share state.
TEST(MouseIdentity, UsbPortChainsBecomeLocations) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> location;
    };
    // The bus number fills the top byte and each port takes one nibble from bit 20 down. For
    // 3-1.4.2 that is 0x03, then 1, 4 and 2, then three zero nibbles. The 24 bits below the bus
    // hold six hops.
    const Case cases[] = {
        {"1-2", 0x01200000},
        {"3-1.4.2", 0x03142000},
        {"1-1.1.1.1.1.1", 0x01111111},
        {"255-15", 0xFFF00000LL},
        {"1-1.1.1.1.1.1.1", std::nullopt},  // seven hops do not fit
        {"1-16", std::nullopt},             // a port above 15 does not fit a nibble
        {"usb1", std::nullopt},             // a root hub has no chain
        {"1-2:1.0", std::nullopt},          // an interface, not a device
        {"0-1", std::nullopt},
        {"-1", std::nullopt},
        {"1-", std::nullopt},
        {"1-2..3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MouseIdentity::usbLocation(c.name), c.location);
    }
}

TEST(MouseIdentity, OtherDevicesGetAStableHash) {
    const std::int64_t a = MouseIdentity::hashedLocation("aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(a, MouseIdentity::hashedLocation("aa:bb:cc:dd:ee:ff"));
    EXPECT_NE(a, MouseIdentity::hashedLocation("aa:bb:cc:dd:ee:fe"));
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 0xFFFFFFFF);
    EXPECT_EQ(MouseIdentity::hashedLocation(""), 2166136261);  // FNV-1a's offset basis
    EXPECT_EQ(MouseIdentity::hashedLocation("a"), 0xE40C292C);
}

// What the events carry is what the device list keys the mouse's profile by, or nothing for a
// mouse the list leaves out.
TEST(MouseIdentity, EventsNameTheMouseAsTheDeviceListDoes) {
    MouseNode usb{.vendorID = 0x046d, .productID = 0xc077, .location = 0x03142000};
    MouseNode bluetooth{.vendorID = 0x05ac, .productID = 0x030d, .location = 0xE40C292C};
    MouseNode negative{.vendorID = -1, .productID = 0, .location = -7};
    MouseNode noVendor{.productID = 0xc077, .location = 1};
    MouseNode noProduct{.vendorID = 0x046d, .location = 1};
    for (const MouseNode& node : {usb, bluetooth, negative, noVendor, noProduct}) {
        const std::optional<MouseDevice> listed = MouseDevice::from(LinuxHidDevice(node));
        const std::optional<MouseID> carried = MouseIdentity::idOf(node);
        // Both routes must agree on whether there is an id at all, and stopping here keeps the
        // dereference of carried below from touching an empty optional.
        ASSERT_EQ(listed.has_value(), carried.has_value());
        if (listed) {
            EXPECT_EQ(listed->id, carried->text());
        }
    }
}

TEST(MouseIdentity, BusTypesNameTheTransport) {
    EXPECT_EQ(MouseIdentity::transport(BUS_USB), "USB");
    EXPECT_EQ(MouseIdentity::transport(BUS_BLUETOOTH), "Bluetooth");
    EXPECT_EQ(MouseIdentity::transport(BUS_I8042), "PS/2");
    EXPECT_EQ(MouseIdentity::transport(BUS_I2C), "I2C");
    // A bus type without a name of its own falls back to USB.
    EXPECT_EQ(MouseIdentity::transport(0x7777), "USB");
}

TEST(MouseIdentity, NamesAreMadeSafeToShow) {
    struct Case {
        std::string raw;
        std::string text;
        bool invalid, truncated;
    };
    // Each undecodable byte becomes its own U+FFFD, so the two bytes of a cut sequence give two
    // marks. Trimming padding or turning a tab into a space sets neither flag.
    const Case cases[] = {
        {"Logitech USB Optical Mouse", "Logitech USB Optical Mouse", false, false},
        {"Ratón ñ 🖱", "Ratón ñ 🖱", false, false},
        {"Bad\xFF\xFEName", "Bad\xEF\xBF\xBD\xEF\xBF\xBDName", true, false},
        {"Overlong \xC0\xAF", "Overlong \xEF\xBF\xBD\xEF\xBF\xBD", true, false},
        {"Cut \xE2\x82", "Cut \xEF\xBF\xBD\xEF\xBF\xBD", true, false},
        {"Surrogate \xED\xA0\x80", "Surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true, false},
        {"Tab\tand\nnewline", "Tab and newline", false, false},
        {"Padded   ", "Padded", false, false},
        {std::string(200, 'x'), std::string(128, 'x'), false, true},
        {std::string(100, 'x') + std::string(40, '\xFF'),
         std::string(100, 'x') +
             [] {
                 std::string r;
                 // The 128 limit counts characters after replacement, not bytes: 100 x's leave
                 // room for 28 of the 40 marks, 184 bytes in all.
                 for (int i = 0; i < 28; ++i)
                     r += "\xEF\xBF\xBD";
                 return r;
             }(),
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto name = MouseIdentity::sanitizeName(c.raw);
        EXPECT_EQ(name.text, c.text);
        EXPECT_EQ(name.invalidUtf8, c.invalid);
        EXPECT_EQ(name.truncated, c.truncated);
    }
}

}  // namespace
}  // namespace corvel
