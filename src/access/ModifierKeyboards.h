// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "access/InputCatalog.h"
#include "backends/linux/access/ModifierSet.h"
#include "backends/linux/access/UniqueFd.h"

typedef struct sd_event sd_event;
typedef struct sd_event_source sd_event_source;

namespace corvel {

// Reads the keyboards for their modifier keys and nothing else. Each keyboard is opened read
// only and never grabbed, and the kernel is told to deliver only the eight modifier keys on
// it (EVIOCSMASK): no other key, scan code or LED event ever reaches this process's buffers.
// A keyboard on which the mask cannot be set is not read at all. Keys held on a keyboard that
// goes away count as released.
class ModifierKeyboards {
  public:
    ModifierKeyboards(sd_event* loop, std::function<void(ModifierSet)> changed);
    ~ModifierKeyboards();
    ModifierKeyboards(const ModifierKeyboards&) = delete;
    ModifierKeyboards& operator=(const ModifierKeyboards&) = delete;

    void add(const InputCatalog::Node& node);
    void remove(std::string_view syspath);
    void clear();
    bool empty() const { return keyboards_.empty(); }
    ModifierSet state() const { return state_; }

  private:
    struct Keyboard {
        std::string syspath;
        UniqueFd fd;
        sd_event_source* source = nullptr;
        std::bitset<8> held;  // in the order of the modifier table
        bool dropping = false;
        ModifierKeyboards* owner = nullptr;
    };

    static int onReadable(sd_event_source* source, int fd, std::uint32_t events, void* keyboard);
    // False when the keyboard is gone and must be dropped.
    bool read(Keyboard& keyboard);
    static bool resync(Keyboard& keyboard);
    void drop(Keyboard* keyboard);
    void update();

    sd_event* loop_;
    std::function<void(ModifierSet)> changed_;
    std::vector<std::unique_ptr<Keyboard>> keyboards_;
    ModifierSet state_;
};

}  // namespace corvel
