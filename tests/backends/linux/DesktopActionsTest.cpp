// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <string>
#include <vector>

#include "backends/linux/DesktopBindings.h"
#include "backends/linux/LinuxDesktopActions.h"
#include "platform/Event.h"
#include "platform/Log.h"

namespace corvel {
namespace {

// Checks how a desktop action becomes either a key chord or a native call on Linux.
// DesktopBindings reads accelerators, tells the desktop from a string and parses the user's
// overrides; LinuxDesktopActions combines these with the bindings of the desktop in use.
// chordFor() gives the keys to press, or nothing when there is no chord, and performNative()
// covers shortcuts invoked by name and the media key. The Desktop struct replaces the outside
// world with functions that record what they are asked.
KeyChord chord(std::uint16_t key, std::initializer_list<std::uint64_t> modifiers) {
    KeyChord c{key, {}};
    for (auto m : modifiers)
        c.modifiers.push_back(m);
    return c;
}

// Events keep their own names for the modifiers: option is the Alt key here and command is Super.
constexpr auto ctrl = EventFlags::control;
constexpr auto alt = EventFlags::option;
constexpr auto super = EventFlags::command;
constexpr auto shift = EventFlags::shift;

TEST(DesktopBindings, ReadsAcceleratorsAsDesktopsWriteThem) {
    struct Case {
        const char* text;
        std::optional<KeyChord> chord;
    };
    // Control, Primary and Ctrl mean the same modifier, as do Super and Mod4. Case and outer
    // spaces do not matter, a repeated modifier counts once, and a modifier key such as Super_L
    // can be the key itself. Refused are an unknown modifier, modifiers without a key, an open
    // bracket, empty text and two keys.
    const Case cases[] = {
        {"<Control><Alt>Right", chord(124, {ctrl, alt})},
        {"<Super>Page_Down", chord(121, {super})},
        {"<Primary><Shift>t", chord(0x11, {ctrl, shift})},
        {"<Ctrl><Super>Left", chord(123, {ctrl, super})},
        {"<Mod4>d", chord(0x02, {super})},
        {"  <super>a ", chord(0x00, {super})},
        {"Super_L", chord(55, {})},
        {"<Alt><Alt>F4", chord(0x76, {alt})},
        {"F11", chord(103, {})},
        {"<Hyper>a", std::nullopt},
        {"<Control>", std::nullopt},
        {"<Control", std::nullopt},
        {"", std::nullopt},
        {"Right Left", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DesktopBindings::parseAccelerator(c.text), c.chord);
    }
}

TEST(DesktopBindings, TellsTheDesktopFromXdgCurrentDesktop) {
    EXPECT_EQ(DesktopBindings::detect("GNOME"), DesktopBindings::Desktop::gnome);
    // The variable can hold several names separated by colons, so GNOME must be found among them
    // and not only as the whole value.
    EXPECT_EQ(DesktopBindings::detect("ubuntu:GNOME"), DesktopBindings::Desktop::gnome);
    EXPECT_EQ(DesktopBindings::detect("KDE"), DesktopBindings::Desktop::kde);
    EXPECT_EQ(DesktopBindings::detect("XFCE"), DesktopBindings::Desktop::other);
    EXPECT_EQ(DesktopBindings::detect(""), DesktopBindings::Desktop::other);
}

TEST(DesktopBindings, OverridesNameTheirBadLines) {
    std::vector<std::string> problems;
    // A bad line is reported and passed over, and the lines after it still count: the last one is
    // read although three before it fail.
    const auto overrides = DesktopBindings::parseOverrides(
        "# my bindings\n"
        "nextSpace = <Super>Page_Down\n"
        "\n"
        "showDesktop =\n"
        "warpDrive = <Super>w\n"
        "launchpad <Super>a\n"
        "appExpose = <Hyper>x\n"
        "previous-workspace = <Super>Page_Up\n",
        problems);
    // Two levels of optional keep three cases apart: no override at all, an override that takes
    // the binding away, and an override with a chord.
    EXPECT_EQ(overrides[0], std::optional<std::optional<KeyChord>>(chord(121, {super})));
    // Nothing after the equals sign is a valid line: the slot is set but holds no chord, which is
    // not the same as a slot left unset.
    EXPECT_EQ(overrides[static_cast<std::size_t>(DesktopAction::showDesktop)],
              std::optional<std::optional<KeyChord>>(std::optional<KeyChord>{}));
    // previous-workspace is accepted as another name for previousSpace.
    EXPECT_EQ(overrides[static_cast<std::size_t>(DesktopAction::previousSpace)],
              std::optional<std::optional<KeyChord>>(chord(0x74, {super})));
    EXPECT_FALSE(overrides[static_cast<std::size_t>(DesktopAction::launchpad)]);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "line 5: unknown action \"warpDrive\"",
                            "line 6: expected \"action = accelerator\"",
                            "line 7: cannot read the accelerator \"<Hyper>x\"",
                        }));
}

// The functions passed on by make() hold a pointer to this object, so it must outlive the actions;
// the tests declare it first for that reason.
struct Desktop {
    // Keyed by schema and key with a space between, as the lookup below joins them.
    std::map<std::string, std::vector<std::string>> gsettings;
    std::vector<std::string> invoked;
    Status invokeResult = Status::success();
    std::vector<std::uint16_t> mediaKeys;
    bool keyboard = true;
    ScopedLogCapture log;

    LinuxDesktopActions make(DesktopBindings::Desktop desktop,
                             DesktopBindings::Overrides overrides = {}) {
        return LinuxDesktopActions(
            desktop, overrides,
            [this](std::string_view schema, std::string_view key) {
                // A key the test did not set yields an empty list, which plays a desktop with no
                // binding for that action.
                return gsettings[std::string(schema) + " " + std::string(key)];
            },
            [this](std::string_view component, std::string_view name) {
                invoked.push_back(std::string(component) + "/" + std::string(name));
                return invokeResult;
            },
            [this](std::uint16_t code) {
                // Reports failure and records nothing, as when there is no virtual keyboard to
                // press the key on.
                if (!keyboard) return false;
                mediaKeys.push_back(code);
                return true;
            });
    }
};

TEST(LinuxDesktopActions, GnomePressesTheUsersOwnBindings) {
    Desktop d;
    // Of several readable bindings the first is used: Page_Down, not the arrow.
    d.gsettings["org.gnome.desktop.wm.keybindings switch-to-workspace-right"] = {
        "<Super>Page_Down", "<Control><Alt>Right"};
    // The first entry cannot be read as an accelerator, so the second has to be tried instead of
    // giving up on the action.
    d.gsettings["org.gnome.desktop.wm.keybindings switch-to-workspace-left"] = {"bogus",
                                                                                "<Super>Page_Up"};
    d.gsettings["org.gnome.shell.keybindings toggle-overview"] = {"<Super>s"};
    d.gsettings["org.gnome.shell.keybindings toggle-application-view"] = {"<Super>a"};
    auto actions = d.make(DesktopBindings::Desktop::gnome);
    EXPECT_EQ(actions.chordFor(DesktopAction::nextSpace), chord(121, {super}));
    EXPECT_EQ(actions.chordFor(DesktopAction::previousSpace), chord(116, {super}));
    EXPECT_EQ(actions.chordFor(DesktopAction::missionControl), chord(0x01, {super}));
    // Gets the same chord as Mission Control, taken from toggle-overview; the test sets no binding
    // of its own for it.
    EXPECT_EQ(actions.chordFor(DesktopAction::appExpose), chord(0x01, {super}));
    EXPECT_EQ(actions.chordFor(DesktopAction::launchpad), chord(0x00, {super}));
    // GNOME ships no binding for Show Desktop: it is unavailable, said once, never done.
    EXPECT_EQ(actions.chordFor(DesktopAction::showDesktop), std::nullopt);
    EXPECT_FALSE(actions.performNative(DesktopAction::showDesktop).ok());
    // The second call fails like the first but adds no line: the log is told once for the action,
    // the caller each time.
    EXPECT_FALSE(actions.performNative(DesktopAction::showDesktop).ok());
    EXPECT_EQ(d.log.lines(), (std::vector<std::string>{
                                 "❌ The desktop action showDesktop is unavailable: this desktop "
                                 "has no key binding for it"}));
}

TEST(LinuxDesktopActions, PlasmaInvokesItsGlobalShortcuts) {
    Desktop d;
    auto actions = d.make(DesktopBindings::Desktop::kde);
    for (const DesktopAction action : allDesktopActions) {
        // Play/pause goes out as a media key on the virtual keyboard, not as a global shortcut.
        if (action == DesktopAction::playPause) continue;
        // No chord on Plasma: the shortcut is invoked by name, whatever keys the user has given
        // it.
        EXPECT_EQ(actions.chordFor(action), std::nullopt);
        EXPECT_TRUE(actions.performNative(action).ok());
    }
    EXPECT_EQ(d.invoked,
              (std::vector<std::string>{"kwin/Switch One Desktop to the Right",
                                        "kwin/Switch One Desktop to the Left", "kwin/Overview",
                                        "kwin/ExposeClass", "kwin/Show Desktop",
                                        "plasmashell/activate application launcher"}));
    // The error of the failed call must reach the caller unchanged.
    d.invokeResult = Status::failure("no session bus");
    EXPECT_EQ(actions.performNative(DesktopAction::nextSpace).error, "no session bus");
}

TEST(LinuxDesktopActions, OtherDesktopsUseTheDefaultTableUnlessOverridden) {
    Desktop d;
    DesktopBindings::Overrides overrides;
    overrides[static_cast<std::size_t>(DesktopAction::nextSpace)] =
        std::optional<KeyChord>(chord(0x79, {super}));
    // An override without a chord removes the default binding; it must not fall back to the table.
    overrides[static_cast<std::size_t>(DesktopAction::launchpad)] = std::optional<KeyChord>{};
    auto actions = d.make(DesktopBindings::Desktop::other, overrides);
    EXPECT_EQ(actions.chordFor(DesktopAction::nextSpace), chord(0x79, {super}));
    // Not overridden, so it keeps the default chord, Control and Alt with the left arrow.
    EXPECT_EQ(actions.chordFor(DesktopAction::previousSpace), chord(123, {ctrl, alt}));
    EXPECT_EQ(actions.chordFor(DesktopAction::missionControl), chord(55, {}));
    EXPECT_EQ(actions.chordFor(DesktopAction::showDesktop), chord(0x02, {super}));
    EXPECT_EQ(actions.chordFor(DesktopAction::launchpad), std::nullopt);
}

TEST(LinuxDesktopActions, PlayPauseIsTheMediaKeyAndNeedsTheVirtualKeyboard) {
    Desktop d;
    auto actions = d.make(DesktopBindings::Desktop::other);
    EXPECT_EQ(actions.chordFor(DesktopAction::playPause), std::nullopt);
    EXPECT_TRUE(actions.performNative(DesktopAction::playPause).ok());
    // The kernel's own key code goes straight to the media key function, without passing through a
    // chord.
    EXPECT_EQ(d.mediaKeys, (std::vector<std::uint16_t>{KEY_PLAYPAUSE}));
    // The flag is read at each key press, so the same actions object meets the missing keyboard.
    d.keyboard = false;
    EXPECT_FALSE(actions.performNative(DesktopAction::playPause).ok());
    ASSERT_EQ(d.log.lines().size(), 1u);
    EXPECT_NE(d.log.lines()[0].find("playPause is unavailable"), std::string::npos);
}

TEST(LinuxDesktopActions, NothingPressesKeysWithoutPosting) {
    Desktop d;
    auto actions = d.make(DesktopBindings::Desktop::gnome);
    const std::uint64_t mods[] = {ctrl};
    const Status first = actions.pressKeyWithoutPosting(124, mods);
    EXPECT_FALSE(first.ok());
    EXPECT_NE(first.error.find("not available here"), std::string::npos);
    // Refused again, but the log keeps its single line.
    EXPECT_FALSE(actions.pressKeyWithoutPosting(124, mods).ok());
    EXPECT_EQ(d.log.lines().size(), 1u);
}

}  // namespace
}  // namespace corvel
