// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/InputCatalog.h"

#include <libudev.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace corvel {

namespace {

std::string_view orEmpty(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

bool propertyIsOne(udev_device* device, const char* name) {
    return orEmpty(udev_device_get_property_value(device, name)) == "1";
}

constexpr std::string_view virtualDevices = "/devices/virtual/";
constexpr std::string_view uhidDevices = "/devices/virtual/misc/uhid/";
constexpr std::string_view bluetoothBus = "0005";

}  // namespace

InputCatalog::InputCatalog() {
    udev_ = udev_new();
    if (!udev_) {
        Log::line("❌ Cannot use udev: " + std::string(std::strerror(errno)));
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        Log::line("⚠️ Cannot follow input devices being plugged in");
        if (monitor_) monitor_ = udev_monitor_unref(monitor_);
    }
}

InputCatalog::~InputCatalog() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

std::optional<InputCatalog::Node> InputCatalog::nodeOf(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    const std::string_view sysname = orEmpty(udev_device_get_sysname(device));
    if (!devnode || sysname.substr(0, 5) != "event") return std::nullopt;
    if (orEmpty(udev_device_get_subsystem(device)) != "input") return std::nullopt;
    return Node{orEmpty(udev_device_get_syspath(device)).data(), devnode};
}

InputCatalog::Kind InputCatalog::classify(udev_device* device) {
    if (!nodeOf(device)) return Kind::other;
    const std::string_view syspath = orEmpty(udev_device_get_syspath(device));
    udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr);
    const bool isVirtual = syspath.find(virtualDevices) != std::string_view::npos;
    if (propertyIsOne(device, "ID_INPUT_KEYBOARD")) {
        const std::string_view name =
            input ? orEmpty(udev_device_get_sysattr_value(input, "name")) : std::string_view();
        if (isVirtual && name == access::virtualKeyboardName) return Kind::other;
        return Kind::keyboard;
    }
    if (!propertyIsOne(device, "ID_INPUT_MOUSE")) return Kind::other;
    if (!isVirtual) return Kind::mouse;
    const bool bluetooth =
        input && orEmpty(udev_device_get_sysattr_value(input, "id/bustype")) == bluetoothBus;
    if (syspath.find(uhidDevices) != std::string_view::npos && bluetooth) return Kind::mouse;
    return Kind::other;
}

std::vector<InputCatalog::Node> InputCatalog::scan(const char* property) {
    std::vector<Node> nodes;
    if (!udev_) return nodes;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return nodes;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_property(enumerate, property, "1");
    udev_enumerate_scan_devices(enumerate);
    const Kind wanted =
        std::string_view(property) == "ID_INPUT_MOUSE" ? Kind::mouse : Kind::keyboard;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        if (!device) continue;  // gone between the listing and the look
        if (classify(device) == wanted) {
            if (auto node = nodeOf(device)) nodes.push_back(std::move(*node));
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return nodes;
}

std::vector<access::ListedMouse> InputCatalog::listMice() {
    std::vector<access::ListedMouse> mice;
    for (Node& node : scan("ID_INPUT_MOUSE")) {
        auto [slot, fresh] = ids_.try_emplace(node.syspath, nextId_);
        if (fresh) ++nextId_;
        mice.push_back({slot->second, std::move(node.syspath)});
    }
    return mice;
}

std::variant<InputCatalog::Node, access::RequestError> InputCatalog::mouse(std::uint32_t id) {
    const auto known = std::find_if(ids_.begin(), ids_.end(),
                                    [id](const auto& entry) { return entry.second == id; });
    if (id == access::uinputId || known == ids_.end() || !udev_)
        return access::RequestError::unknownDevice;
    udev_device* device = udev_device_new_from_syspath(udev_, known->first.c_str());
    if (!device) return access::RequestError::unknownDevice;
    std::variant<Node, access::RequestError> outcome = access::RequestError::notAMouse;
    if (classify(device) == Kind::mouse) {
        if (auto node = nodeOf(device)) outcome = std::move(*node);
    }
    udev_device_unref(device);
    return outcome;
}

std::vector<InputCatalog::Node> InputCatalog::keyboards() {
    return scan("ID_INPUT_KEYBOARD");
}

int InputCatalog::monitorFd() const {
    return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

void InputCatalog::receive(const std::function<void(udev_device*)>& handle) {
    if (!monitor_) return;
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        handle(device);
        udev_device_unref(device);
    }
}

std::optional<std::uint32_t> InputCatalog::forget(std::string_view syspath) {
    const auto known = ids_.find(syspath);
    if (known == ids_.end()) return std::nullopt;
    const std::uint32_t id = known->second;
    ids_.erase(known);
    return id;
}

}  // namespace corvel
