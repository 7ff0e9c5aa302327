// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backends/linux/access/AccessProtocol.h"
#include "backends/linux/access/BrokerMessage.h"

struct udev;
struct udev_device;
struct udev_monitor;

namespace corvel {

// What the broker may open, as udev itself describes the devices: mice, and keyboards to read
// the modifier keys of. Mice get a number when first listed, never reused while the broker
// runs, and that number is all a client can name: a device never listed cannot be opened, and
// one that no longer qualifies is refused when asked for.
class InputCatalog {
  public:
    enum class Kind { other, mouse, keyboard };

    struct Node {
        std::string syspath;
        std::string devnode;
        friend bool operator==(const Node&, const Node&) = default;
    };

    InputCatalog();
    ~InputCatalog();
    InputCatalog(const InputCatalog&) = delete;
    InputCatalog& operator=(const InputCatalog&) = delete;

    bool available() const { return udev_ != nullptr; }

    // A mouse is an event node with ID_INPUT_MOUSE and without ID_INPUT_KEYBOARD (a node with
    // keys could read typing), of real hardware: nothing made through uinput (Corvel's clones
    // and keyboard among them) and no other virtual device, except Bluetooth mice, which come
    // through uhid. A keyboard is an event node with ID_INPUT_KEYBOARD that is not Corvel's
    // own virtual keyboard.
    static Kind classify(udev_device* device);

    // Every mouse connected now, numbered.
    std::vector<access::ListedMouse> listMice();
    // The node of mouse `id`, asked of udev again: unknownDevice when it was never listed or is
    // gone, notAMouse when udev no longer calls it one.
    std::variant<Node, access::RequestError> mouse(std::uint32_t id);
    std::vector<Node> keyboards();

    // Hot-plug: the monitor's descriptor, and each pending event handed to `handle`.
    int monitorFd() const;
    void receive(const std::function<void(udev_device*)>& handle);
    // A device gone: the number it was listed under, if any; that number opens nothing again.
    std::optional<std::uint32_t> forget(std::string_view syspath);

    static std::optional<Node> nodeOf(udev_device* device);

  private:
    std::vector<Node> scan(const char* property);

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::map<std::string, std::uint32_t, std::less<>> ids_;
    std::uint32_t nextId_ = 1;
};

}  // namespace corvel
