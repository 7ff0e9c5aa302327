// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/UdevMice.h"

#include <libudev.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "backends/linux/MouseIdentity.h"
#include "platform/Log.h"

namespace corvel {

namespace {

// Builds the list of mice from two udev sources, an enumeration at construction and a netlink
// monitor afterwards; devices from both pass through describe() before add(). The list is keyed by
// syspath: add() ignores one already listed and remove() one that is not, so an overlap of the two
// sources emits nothing twice. Strings from libudev may be null and belong to the device, so they
// are read through orEmpty() and copied into the MouseNode before the device is unreferenced.
std::string_view orEmpty(const char* text) {
    return text ? std::string_view(text) : "";
}

// Parses the attribute as bare hexadecimal: "00ff" gives 255. Absent or empty text gives nullopt,
// and so does text with anything left over: "0x46" stops at the x, so p is not end.
std::optional<std::int64_t> hexAttribute(udev_device* device, const char* name) {
    const std::string_view text = orEmpty(udev_device_get_sysattr_value(device, name));
    std::int64_t value = 0;
    const auto end = text.data() + text.size();
    if (text.empty()) return std::nullopt;
    if (auto [p, ec] = std::from_chars(text.data(), end, value, 16); ec != std::errc{} || p != end)
        return std::nullopt;
    return value;
}

// Where the mouse sits: its USB port chain, or a hash of what identifies it for good.
std::int64_t locationOf(udev_device* eventNode, udev_device* input) {
    // The parent is borrowed from eventNode and must not be unreferenced here.
    if (udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(eventNode, "usb", "usb_device")) {
        if (const auto location = MouseIdentity::usbLocation(orEmpty(udev_device_get_sysname(usb))))
            return *location;
    }
    // Without a usable USB location the most lasting identifier wins: uniq belongs to the device
    // itself, ID_PATH to the place it is connected, and the devpath, which holds the event number,
    // can change from one connection to the next.
    if (input) {
        const std::string_view uniq = orEmpty(udev_device_get_sysattr_value(input, "uniq"));
        if (!uniq.empty()) return MouseIdentity::hashedLocation(uniq);
    }
    const std::string_view path = orEmpty(udev_device_get_property_value(eventNode, "ID_PATH"));
    if (!path.empty()) return MouseIdentity::hashedLocation(path);
    return MouseIdentity::hashedLocation(orEmpty(udev_device_get_devpath(eventNode)));
}

}  // namespace

UdevMice::UdevMice(DescriptorWatcher& watcher) {
    udev_ = udev_new();
    if (!udev_) {
        Log::line("❌ Cannot use udev: " + std::string(std::strerror(errno)) +
                  "; no mouse will be found");
        return;
    }
    // The monitor first, then the scan: a mouse plugged in between shows up in one or both.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // The filter is added before receiving is enabled, which is when it is put on the socket.
    if (monitor_ &&
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor_) >= 0) {
        watch_ = watcher.watchReadable(udev_monitor_get_fd(monitor_),
                                       [this] { processMonitorEvents(); });
    } else {
        Log::line("⚠️ Cannot watch for mice being plugged in; only those present now are used");
        // udev_monitor_unref() returns null, so the member is cleared too; processMonitorEvents()
        // and the destructor test it.
        if (monitor_) monitor_ = udev_monitor_unref(monitor_);
    }
    // Runs even without a monitor. Nobody can have connected to added yet, so the mice found here
    // are learned from mice().
    scan();
}

UdevMice::~UdevMice() {
    // The watch goes first, while the monitor's descriptor is still open; the context goes last.
    watch_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

std::optional<MouseNode> UdevMice::describe(udev_device* device) {
    const std::string_view sysname = orEmpty(udev_device_get_sysname(device));
    const std::string_view syspath = orEmpty(udev_device_get_syspath(device));
    const char* devnode = udev_device_get_devnode(device);
    // One mouse also shows up in the input subsystem as inputN and mouseN; only its eventN node
    // speaks evdev.
    if (!devnode || sysname.substr(0, 5) != "event") return std::nullopt;
    // The monitor filters by subsystem alone, so the property has to be tested here, although
    // scan() already asks for it.
    if (orEmpty(udev_device_get_property_value(device, "ID_INPUT_MOUSE")) != "1")
        return std::nullopt;
    // Every uinput device, ours too, lives there: never touch one. (Bluetooth LE mice come
    // through uhid, elsewhere under /devices/virtual: they are real mice.)
    if (syspath.find("/devices/virtual/input/") != std::string_view::npos) return std::nullopt;

    MouseNode node;
    node.syspath = std::string(syspath);
    node.devnode = devnode;
    // Borrowed from device, so it is not unreferenced. When null, the name and the IDs are left
    // unset and the bus type keeps its default.
    udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr);
    const std::string_view rawName =
        input ? orEmpty(udev_device_get_sysattr_value(input, "name")) : std::string_view{};
    const MouseIdentity::Name name = MouseIdentity::sanitizeName(rawName);
    if (name.invalidUtf8) {
        Log::line("⚠️ The mouse at " + node.devnode +
                  " reports a name that is not UTF-8; it is shown with replacement characters");
    }
    if (name.truncated) {
        Log::line("⚠️ The mouse at " + node.devnode + " reports a name of " +
                  std::to_string(rawName.size()) + " bytes; only its first " +
                  std::to_string(MouseIdentity::maxNameCharacters) + " characters are shown");
    }
    if (!name.text.empty()) node.name = name.text;
    if (input) {
        node.vendorID = hexAttribute(input, "id/vendor");
        node.productID = hexAttribute(input, "id/product");
        // An unreadable bus type counts as 0; transport() below works from this value, so it must
        // be set first.
        node.busType = static_cast<std::uint32_t>(hexAttribute(input, "id/bustype").value_or(0));
    }
    node.transport = MouseIdentity::transport(node.busType);
    node.location = locationOf(device, input);
    return node;
}

void UdevMice::scan() {
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_property(enumerate, "ID_INPUT_MOUSE", "1");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        if (!device) continue;  // gone between the listing and the look
        if (auto node = describe(device)) add(std::move(*node));
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
}

void UdevMice::processMonitorEvents() {
    if (!monitor_) return;
    // The monitor's socket does not block: a null device means the queue is empty, and one wake-up
    // handles everything pending.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const std::string_view action = orEmpty(udev_device_get_action(device));
        if (action == "add") {
            if (auto node = describe(device)) add(std::move(*node));
        } else if (action == "remove") {
            // The attributes of a removed device can no longer be read, so describe() is not used:
            // the syspath alone identifies it. The view stays valid until the unref below.
            remove(orEmpty(udev_device_get_syspath(device)));
        }
        udev_device_unref(device);
    }
}

void UdevMice::add(MouseNode node) {
    const auto known = std::find_if(mice_.begin(), mice_.end(),
                                    [&](const MouseNode& m) { return m.syspath == node.syspath; });
    if (known != mice_.end()) return;
    // Listed before the signal, so that a listener reading mice() finds it. The signal gets the
    // local node, not the list's element, which a change to the list could move.
    mice_.push_back(node);
    added.emit(node);
}

void UdevMice::remove(std::string_view syspath) {
    const auto known = std::find_if(mice_.begin(), mice_.end(),
                                    [&](const MouseNode& m) { return m.syspath == syspath; });
    if (known == mice_.end()) return;
    // Copied because the erase destroys the element, and the signal needs it afterwards.
    const MouseNode node = *known;
    mice_.erase(known);
    removed.emit(node);
}

}  // namespace corvel
