// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/LinuxDesktopActions.h"

#include <gio/gio.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backends/linux/KdeShortcutInvoker.h"
#include "platform/Log.h"

namespace corvel {

// Turns a desktop action into either a key chord to press or a direct call that performs it.
// chordFor settles the chord from the overrides first and the desktop's own source second;
// performNative handles the media key and Plasma's shortcuts, which have no chord by default. Both
// work through the callables stored here, and an empty one makes its route unavailable instead of
// being called. The static functions below load the overrides file, read GSettings and invoke
// Plasma shortcuts, and keep no state in the object.
LinuxDesktopActions::LinuxDesktopActions(DesktopBindings::Desktop desktop,
                                         DesktopBindings::Overrides overrides,
                                         BindingReader readBinding, ShortcutInvoker invokeShortcut,
                                         MediaKeyPresser pressMediaKey)
    : desktop_(desktop),
      overrides_(std::move(overrides)),
      readBinding_(std::move(readBinding)),
      invokeShortcut_(std::move(invokeShortcut)),
      pressMediaKey_(std::move(pressMediaKey)) {}

std::optional<KeyChord> LinuxDesktopActions::chordFor(DesktopAction action) const {
    if (action == DesktopAction::playPause) return std::nullopt;
    // Looked up before the desktop is considered, so an override wins even on Plasma, where the
    // switch would give no chord.
    if (const auto& overridden = overrides_[static_cast<std::size_t>(action)]) return *overridden;
    switch (desktop_) {
        case DesktopBindings::Desktop::gnome: {
            // Read at each use, so a binding the user changes applies at once.
            const auto where = DesktopBindings::gnomeBinding(action);
            if (!where || !readBinding_) return std::nullopt;
            // The first binding that parses wins: if entry one does not parse and entry two does,
            // entry two is returned. An empty list gives no chord.
            for (const std::string& binding : readBinding_(where->schema, where->key)) {
                if (auto chord = DesktopBindings::parseAccelerator(binding)) return chord;
            }
            return std::nullopt;
        }
        case DesktopBindings::Desktop::kde:
            return std::nullopt;  // global shortcuts are invoked, not pressed
        case DesktopBindings::Desktop::other:
            return DesktopBindings::defaultChord(action);
    }
    return std::nullopt;
}

Status LinuxDesktopActions::performNative(DesktopAction action) {
    if (action == DesktopAction::playPause) {
        if (pressMediaKey_ && pressMediaKey_(KEY_PLAYPAUSE)) return Status::success();
        return unavailable(action, "there is no virtual keyboard to press the media key with");
    }
    if (desktop_ == DesktopBindings::Desktop::kde) {
        // Without a known shortcut or an invoker, control falls through to the general refusal at
        // the end.
        if (const auto shortcut = DesktopBindings::kdeShortcut(action);
            shortcut && invokeShortcut_) {
            Status invoked = invokeShortcut_(shortcut->component, shortcut->name);
            if (invoked.ok()) return invoked;
            return unavailable(action, invoked.error);
        }
    }
    return unavailable(action, "this desktop has no key binding for it");
}

Status LinuxDesktopActions::pressKeyWithoutPosting(std::uint16_t, std::span<const std::uint64_t>) {
    constexpr std::string_view reason =
        "not available here: Linux has no scripting host that presses keys, and the virtual "
        "keyboard is not available";
    if (!warnedNoScripting_) {
        warnedNoScripting_ = true;
        Log::line("❌ A key cannot be pressed: " + std::string(reason));
    }
    return Status::failure(std::string(reason));
}

// Logs only the first failure of each action but returns a failure every time: two failed calls
// give one log line and two failed results. A later failure with a different reason is therefore
// returned, not logged.
Status LinuxDesktopActions::unavailable(DesktopAction action, const std::string& reason) {
    bool& warned = warned_[static_cast<std::size_t>(action)];
    if (!warned) {
        warned = true;
        Log::line("❌ The desktop action " + std::string(desktopActionName(action)) +
                  " is unavailable: " + reason);
    }
    return Status::failure(reason);
}

std::optional<std::string> LinuxDesktopActions::defaultOverridesPath() {
    // Only an absolute path counts. With XDG_CONFIG_HOME=/cfg the result is
    // /cfg/corvel/desktop-actions.conf; unset, empty or relative, it is passed over and HOME is
    // tried under the same test.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/corvel/desktop-actions.conf";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.config/corvel/desktop-actions.conf";
    return std::nullopt;
}

DesktopBindings::Overrides LinuxDesktopActions::loadOverrides(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {};
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> problems;
    DesktopBindings::Overrides overrides = DesktopBindings::parseOverrides(text.str(), problems);
    // Problems do not discard the result: whatever parseOverrides returned is still used.
    for (const std::string& problem : problems)
        Log::line("⚠️ " + path + ", " + problem);
    return overrides;
}

std::vector<std::string> LinuxDesktopActions::readGSettings(std::string_view schemaId,
                                                            std::string_view key) {
    std::vector<std::string> values;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return values;
    // GLib needs null-terminated strings, which a string_view does not promise, hence the copies.
    const std::string id(schemaId);
    const std::string keyName(key);
    // Looking the schema up first: GSettings aborts the process for an unknown schema.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id.c_str(), TRUE);
    if (!schema) return values;
    // Reading a key the schema lacks would also abort the process, so a missing key leaves the
    // list empty.
    if (g_settings_schema_has_key(schema, keyName.c_str())) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar** strings = g_settings_get_strv(settings, keyName.c_str());
        for (gchar** s = strings; s && *s; ++s)
            values.emplace_back(*s);
        // The array and its strings belong to the caller and are already copied into values. The
        // default schema source is borrowed, so only the schema and settings references are
        // dropped.
        g_strfreev(strings);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return values;
}

Status LinuxDesktopActions::invokeKdeShortcut(std::string_view component, std::string_view name) {
    return KdeShortcutInvoker::shared().invoke(component, name);
}

}  // namespace corvel
