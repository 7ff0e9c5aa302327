// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/DesktopBindings.h"
#include "platform/DesktopActions.h"

namespace corvel {

// The desktop's own functions on Linux. GNOME: the user's own key bindings, read from
// GSettings when asked. Plasma: its global shortcuts, invoked over D-Bus, a failure (no such
// service or shortcut) said once per action like every unavailable action. Any other desktop: a
// default table of chords. A small configuration file overrides the chord of any action on
// any desktop. Play/Pause is the media key, pressed on the virtual keyboard. Linux has no
// scripting host that presses keys, so without the virtual keyboard nothing is pressed and the
// failure is said, never reported as done.
class LinuxDesktopActions : public DesktopActions {
  public:
    // A GSettings string list (schema, key); empty when the schema or key is not installed.
    using BindingReader =
        std::function<std::vector<std::string>(std::string_view schema, std::string_view key)>;
    // Invokes a Plasma global shortcut (component, name).
    using ShortcutInvoker =
        std::function<Status(std::string_view component, std::string_view name)>;
    // Presses and releases a Linux key on the virtual keyboard; false without one.
    using MediaKeyPresser = std::function<bool(std::uint16_t linuxCode)>;

    LinuxDesktopActions(DesktopBindings::Desktop desktop, DesktopBindings::Overrides overrides,
                        BindingReader readBinding, ShortcutInvoker invokeShortcut,
                        MediaKeyPresser pressMediaKey);

    std::optional<KeyChord> chordFor(DesktopAction action) const override;
    Status performNative(DesktopAction action) override;
    Status pressKeyWithoutPosting(std::uint16_t keyCode,
                                  std::span<const std::uint64_t> modifiers) override;

    // The overrides file, $XDG_CONFIG_HOME/corvel/desktop-actions.conf or under ~/.config;
    // none without a home.
    static std::optional<std::string> defaultOverridesPath();
    // Reads the overrides from `path`; a missing file overrides nothing, problems are logged.
    static DesktopBindings::Overrides loadOverrides(const std::string& path);
    // GSettings through GIO, checking that the schema and key exist first.
    static std::vector<std::string> readGSettings(std::string_view schema, std::string_view key);
    // org.kde.kglobalaccel's invokeShortcut over the process's one session-bus connection
    // (KdeShortcutInvoker::shared()), waiting for the answer: it blocks for up to a second, so
    // it is called on the main loop only.
    static Status invokeKdeShortcut(std::string_view component, std::string_view name);

  private:
    Status unavailable(DesktopAction action, const std::string& reason);

    DesktopBindings::Desktop desktop_;
    DesktopBindings::Overrides overrides_;
    BindingReader readBinding_;
    ShortcutInvoker invokeShortcut_;
    MediaKeyPresser pressMediaKey_;
    std::array<bool, allDesktopActions.size()> warned_{};
    bool warnedNoScripting_ = false;
};

}  // namespace corvel
