// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/ModifierKeyboards.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <systemd/sd-event.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace corvel {

namespace {

struct Modifier {
    std::uint16_t code;
    std::uint8_t bit;
};

constexpr std::array<Modifier, 8> modifiers{{
    {KEY_LEFTSHIFT, ModifierSet::shift},
    {KEY_RIGHTSHIFT, ModifierSet::shift},
    {KEY_LEFTCTRL, ModifierSet::control},
    {KEY_RIGHTCTRL, ModifierSet::control},
    {KEY_LEFTALT, ModifierSet::alt},
    {KEY_RIGHTALT, ModifierSet::alt},
    {KEY_LEFTMETA, ModifierSet::super},
    {KEY_RIGHTMETA, ModifierSet::super},
}};

template <std::size_t Bytes>
void setBit(std::array<std::uint8_t, Bytes>& bits, unsigned bit) {
    bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] | (1U << (bit % 8)));
}

template <std::size_t Bytes>
bool testBit(const std::array<std::uint8_t, Bytes>& bits, unsigned bit) {
    return ((static_cast<unsigned>(bits[bit / 8]) >> (bit % 8)) & 1U) != 0;
}

// Only EV_KEY among the types (EV_SYN cannot be masked), and among the keys only the
// modifiers.
bool maskToModifiers(int fd) {
    std::array<std::uint8_t, (EV_CNT + 7) / 8> types{};
    setBit(types, static_cast<unsigned>(EV_KEY));
    std::array<std::uint8_t, (KEY_CNT + 7) / 8> keys{};
    for (const Modifier& modifier : modifiers)
        setBit(keys, modifier.code);
    input_mask typeMask{0, static_cast<std::uint32_t>(types.size()),
                        reinterpret_cast<std::uintptr_t>(types.data())};
    input_mask keyMask{EV_KEY, static_cast<std::uint32_t>(keys.size()),
                       reinterpret_cast<std::uintptr_t>(keys.data())};
    return ::ioctl(fd, EVIOCSMASK, &typeMask) == 0 && ::ioctl(fd, EVIOCSMASK, &keyMask) == 0;
}

}  // namespace

ModifierKeyboards::ModifierKeyboards(sd_event* loop, std::function<void(ModifierSet)> changed)
    : loop_(loop), changed_(std::move(changed)) {}

ModifierKeyboards::~ModifierKeyboards() {
    for (auto& keyboard : keyboards_)
        sd_event_source_disable_unref(keyboard->source);
}

void ModifierKeyboards::add(const InputCatalog::Node& node) {
    const auto known = std::find_if(keyboards_.begin(), keyboards_.end(),
                                    [&](const auto& k) { return k->syspath == node.syspath; });
    if (known != keyboards_.end()) return;
    auto keyboard = std::make_unique<Keyboard>();
    keyboard->syspath = node.syspath;
    keyboard->owner = this;
    keyboard->fd.reset(::open(node.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!keyboard->fd) {
        Log::line("⚠️ Cannot open the keyboard " + node.devnode + ": " + std::strerror(errno));
        return;
    }
    if (!maskToModifiers(keyboard->fd.get())) {
        Log::line("⚠️ The keyboard " + node.devnode +
                  " cannot be limited to its modifier keys; it is not read");
        return;
    }
    if (!resync(*keyboard) || sd_event_add_io(loop_, &keyboard->source, keyboard->fd.get(), EPOLLIN,
                                              onReadable, keyboard.get()) < 0) {
        Log::line("⚠️ Cannot read the keyboard " + node.devnode);
        return;
    }
    keyboards_.push_back(std::move(keyboard));
    update();
}

void ModifierKeyboards::remove(std::string_view syspath) {
    const auto known = std::find_if(keyboards_.begin(), keyboards_.end(),
                                    [&](const auto& k) { return k->syspath == syspath; });
    if (known != keyboards_.end()) drop(known->get());
}

void ModifierKeyboards::clear() {
    for (auto& keyboard : keyboards_)
        sd_event_source_disable_unref(keyboard->source);
    keyboards_.clear();
    state_ = {};
}

void ModifierKeyboards::drop(Keyboard* keyboard) {
    sd_event_source_disable_unref(keyboard->source);
    std::erase_if(keyboards_, [&](const auto& k) { return k.get() == keyboard; });
    update();
}

// The kernel's own record of which keys are down: the whole keyboard's, of which only the
// modifiers are kept.
bool ModifierKeyboards::resync(Keyboard& keyboard) {
    std::array<std::uint8_t, (KEY_CNT + 7) / 8> down{};
    if (::ioctl(keyboard.fd.get(), EVIOCGKEY(down.size()), down.data()) < 0) return false;
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        keyboard.held[i] = testBit(down, modifiers[i].code);
    return true;
}

int ModifierKeyboards::onReadable(sd_event_source*, int, std::uint32_t, void* data) {
    auto* keyboard = static_cast<Keyboard*>(data);
    ModifierKeyboards* owner = keyboard->owner;
    if (!owner->read(*keyboard)) {
        owner->drop(keyboard);
        return 0;
    }
    owner->update();
    return 0;
}

bool ModifierKeyboards::read(Keyboard& keyboard) {
    std::array<input_event, 64> events{};
    while (true) {
        const ssize_t size = ::read(keyboard.fd.get(), events.data(), sizeof events);
        if (size < 0) return errno == EAGAIN || errno == EINTR;
        if (size == 0) return false;
        const auto count = static_cast<std::size_t>(size) / sizeof(input_event);
        for (std::size_t i = 0; i < count; ++i) {
            const input_event& event = events[i];
            if (event.type == EV_SYN && event.code == SYN_DROPPED) {
                keyboard.dropping = true;
            } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
                // Each frame is one change, told as it comes.
                if (keyboard.dropping) {
                    keyboard.dropping = false;
                    if (!resync(keyboard)) return false;
                }
                update();
            } else if (event.type == EV_KEY && !keyboard.dropping) {
                for (std::size_t m = 0; m < modifiers.size(); ++m) {
                    if (modifiers[m].code == event.code) keyboard.held[m] = event.value != 0;
                }
            }
        }
    }
}

void ModifierKeyboards::update() {
    ModifierSet now;
    for (const auto& keyboard : keyboards_) {
        for (std::size_t m = 0; m < modifiers.size(); ++m) {
            if (keyboard->held[m])
                now.bits = static_cast<std::uint8_t>(now.bits | modifiers[m].bit);
        }
    }
    if (now == state_) return;
    state_ = now;
    changed_(state_);
}

}  // namespace corvel
