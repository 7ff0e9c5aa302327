// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/TrayMenu.h"

#include <cstddef>

#include "models/DeviceProfile.h"
#include "models/EnumText.h"

namespace corvel {
namespace {

// Builds the tray menu afresh from the current state and turns a clicked id back into a command.
// The whole tree is made through this helper; activate() rebuilds it to judge a click by what
// holds now, and stateDidChange() compares it with the last tree to decide whether layoutChanged
// is due. Ids tie these together: fixed ones for commands, ranges for presets, separators and
// mice, and a map that remembers the mice's ids.
TrayMenu::Item entry(int id, TrayMenu::Kind kind, QString label = {}, bool enabled = true,
                     bool checked = false) {
    TrayMenu::Item item;
    item.id = id;
    item.kind = kind;
    item.label = std::move(label);
    item.enabled = enabled;
    item.checked = checked;
    return item;
}

}  // namespace

TrayMenu::TrayMenu(const UiContext& context, Actions actions, QObject* parent)
    : ViewModel(context, parent), actions_(std::move(actions)), shown_(items()) {}

TrayMenu::~TrayMenu() = default;

// Gives a mouse the same id on every rebuild. The candidate is the map's size before the
// insertion, so the first mouse gets 100 and the second 101; for a known device try_emplace leaves
// the stored id alone. Entries must not be erased, or the size could hand out an id still in use.
int TrayMenu::mouseId(const std::string& deviceId) const {
    auto [entry, added] =
        mouseIds_.try_emplace(deviceId, firstMouse + static_cast<int>(mouseIds_.size()));
    (void)added;
    return entry->second;
}

TrayMenu::Item TrayMenu::mouseItem() const {
    auto current = state();
    if (!current || current->applyToAllNonAppleMice.get()) {
        return entry(devices, Kind::action, text("Devices"));
    }
    // This label stays when no listed mouse is the active one; otherwise the chosen mouse's name
    // replaces it.
    Item menu = entry(mouseMenu, Kind::submenu, text("Choose a mouse"));
    const auto& active = current->activeDeviceID.get();
    for (const MouseDevice& device : current->devices.get()) {
        const bool chosen = active && *active == device.id;
        if (chosen) menu.label = QString::fromStdString(device.name);
        menu.children.push_back(entry(mouseId(device.id), Kind::radio,
                                      QString::fromStdString(device.name), true, chosen));
    }
    // A line only between the mice and "Devices": with no mouse listed it would stand alone.
    if (!menu.children.empty())
        menu.children.push_back(entry(firstSeparator + 10, Kind::separator));
    menu.children.push_back(entry(devices, Kind::action, text("Devices")));
    return menu;
}

std::vector<TrayMenu::Item> TrayMenu::items() const {
    // Separators are numbered in order, 50 to 53 here. The one inside the mouse submenu takes 60,
    // clear of these, so ids stay unique and an unchanged state gives an equal tree.
    int separators = firstSeparator;
    auto separator = [&separators] { return entry(separators++, Kind::separator); };
    std::vector<Item> list;
    list.push_back(entry(openQuickControls, Kind::action, text("Open quick controls")));
    list.push_back(separator());
    list.push_back(entry(serviceSwitch, Kind::checkmark, text("Enable Corvel"), true, isEnabled()));
    list.push_back(separator());
    list.push_back(entry(scrollFeelHeading, Kind::label, text("Scroll feel"), false));
    const DeviceProfile& profile = activeProfile().get();
    // Preset ids follow the order of allCases, from 10 on. activate() subtracts the same base, so
    // both must walk the same list.
    int preset = firstPreset;
    for (const auto& row : allCases<ScrollPreset>()) {
        list.push_back(entry(preset++, Kind::radio, text(row.display), true,
                             row.value == profile.scrollPreset));
    }
    list.push_back(entry(reverseSwitch, Kind::checkmark, text("Reverse wheel direction"), true,
                         profile.invertScrollDirection));
    list.push_back(separator());
    list.push_back(mouseItem());
    list.push_back(separator());
    list.push_back(entry(settings, Kind::action, text("Settings…")));
    list.push_back(entry(quit, Kind::action, text("Quit Corvel")));
    return list;
}

// Searches depth first, an item before its children. The pointer leads into the passed vector,
// which must outlive it.
const TrayMenu::Item* TrayMenu::find(const std::vector<Item>& items, int id) {
    for (const Item& item : items) {
        if (item.id == id) return &item;
        if (const Item* found = find(item.children, id)) return found;
    }
    return nullptr;
}

bool TrayMenu::activate(int id) {
    // Held in a local because the pointer below leads into it. Being rebuilt, it refuses a mouse
    // that has left the list since the menu was shown, and a switch flips the current state rather
    // than the one displayed.
    const std::vector<Item> now = items();
    const Item* item = find(now, id);
    if (item == nullptr || !item->enabled || item->kind == Kind::separator ||
        item->kind == Kind::label || item->kind == Kind::submenu) {
        return false;
    }
    if (id == openQuickControls) {
        // A command whose callback is empty does nothing, yet the answer is still true, since the
        // item was listed and enabled.
        if (actions_.openQuickControls) actions_.openQuickControls();
    } else if (id == serviceSwitch) {
        setEnabled(!item->checked);
    } else if (id == reverseSwitch) {
        const bool invert = !item->checked;
        editActiveProfile(
            [invert](DeviceProfile& profile) { profile.invertScrollDirection = invert; });
    } else if (id >= firstPreset &&
               id < firstPreset + static_cast<int>(allCases<ScrollPreset>().size())) {
        // Id 11 gives index 1, the second preset; the range check above keeps the index inside the
        // list.
        const ScrollPreset preset =
            allCases<ScrollPreset>()[static_cast<std::size_t>(id - firstPreset)].value;
        editActiveProfile([preset](DeviceProfile& profile) { profile.scrollPreset = preset; });
    } else if (id == devices) {
        if (actions_.openSettings) actions_.openSettings(SettingsTab::devices);
    } else if (id == settings) {
        if (actions_.openSettings) actions_.openSettings(SettingsTab::general);
    } else if (id == quit) {
        if (actions_.quit) actions_.quit();
    } else if (id >= firstMouse) {
        auto current = state();
        if (!current) return false;
        // The map is keyed by device, so the id has to be searched for among its values.
        for (const auto& [deviceId, itemId] : mouseIds_) {
            if (itemId != id) continue;
            // Copied first: the assignment notifies, and observers may change the map's owner.
            const std::string chosen = deviceId;
            current->activeDeviceID = chosen;
            break;
        }
    }
    return true;
}

void TrayMenu::stateDidChange() {
    std::vector<Item> now = items();
    if (now == shown_) return;
    // Stored before the signal, so a further change made by a slot is compared with the new tree.
    shown_ = std::move(now);
    Q_EMIT layoutChanged();
}

}  // namespace corvel
