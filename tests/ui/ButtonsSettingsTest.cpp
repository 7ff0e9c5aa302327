// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include "ui/settings/ButtonNames.h"
#include "ui/settings/ButtonsSettingsViewModel.h"
#include "ui/sim/SimulatedUi.h"

namespace corvel {
namespace {

constexpr int customShortcut = 7;  // index of Custom Shortcut among the actions

struct ButtonsWorld {
    explicit ButtonsWorld(Wording wording = Wording::standard) : sim(wording) {}

    SimulatedUi sim;
    ButtonsSettingsViewModel model{sim.context()};

    DeviceProfile active() const { return sim.state->getActiveProfile(); }
    QVariantMap row(int button) const { return model.rows().at(button - 2).toMap(); }
    int beeps() const { return sim.platform.feedback.beeps; }
};

TEST(ButtonsSettingsTest, FourRowsWithTitlesActionsAndGestureStatus) {
    ButtonsWorld world;
    DeviceProfile p = world.active();
    p.gestureButtonNumbers = {2, 4};
    world.sim.state->updateProfile(p, "");
    const QVariantList rows = world.model.rows();
    ASSERT_EQ(rows.size(), 4);
    struct Case {
        int button;
        const char* title;
        const char* status;
        int actionIndex;
    };
    for (const Case& c : {Case{2, "Middle click", "Also enabled for gestures", 0},
                          Case{3, "Extra button 3", "Click action only", 0},
                          Case{4, "Extra button 4", "Also enabled for gestures", 2},
                          Case{5, "Extra button 5", "Click action only", 3}}) {
        const QVariantMap row = world.row(c.button);
        EXPECT_EQ(row["title"].toString(), c.title);
        EXPECT_EQ(row["status"].toString(), c.status);
        EXPECT_EQ(row["actionIndex"].toInt(), c.actionIndex);
        EXPECT_FALSE(row["customShortcut"].toBool());
    }
    p.gesturesEnabled = false;
    world.sim.state->updateProfile(p, "");
    EXPECT_EQ(world.row(2)["status"].toString(), "Click action only");
    EXPECT_EQ(world.model.actionNames().size(), 8);
    EXPECT_EQ(world.model.actionNames().last(), "Custom Shortcut");
}

// A Linux user knows the buttons by what they do; a "button 3" would read as the right one.
// The numbers stay what is stored.
TEST(ButtonsSettingsTest, OnLinuxTheButtonsAreNamedForWhatTheyDo) {
    struct Case {
        int button;
        const char* title;
        const char* badge;
        const char* shortTitle;
        const char* spanish;
    };
    for (const Case& c : {Case{2, "Middle button", "•", "Middle", "Botón central"},
                          Case{3, "Back button", "←", "Back", "Botón atrás"},
                          Case{4, "Forward button", "→", "Forward", "Botón adelante"},
                          Case{5, "Extra button 1", "1", "Extra 1", "Botón adicional 1"}}) {
        ButtonsWorld world(Wording::linuxDesktop);
        EXPECT_EQ(world.row(c.button)["title"], QString::fromUtf8(c.title)) << c.button;
        EXPECT_EQ(world.row(c.button)["badge"], QString::fromUtf8(c.badge)) << c.button;
        EXPECT_EQ(ButtonNames::shortTitle(c.button, world.sim.l10n), c.shortTitle);
        world.sim.language.choice = LanguageChoice::spanish;
        EXPECT_EQ(world.row(c.button)["title"], QString::fromUtf8(c.spanish)) << c.button;
    }
    ButtonsWorld mac;
    EXPECT_EQ(mac.row(3)["title"], "Extra button 3");
    EXPECT_EQ(mac.row(3)["badge"], "3");
    EXPECT_EQ(ButtonNames::title(3, mac.sim.l10n), "Button 3");
}

TEST(ButtonsSettingsTest, RecorderTurnsKeyPressesIntoShortcuts) {
    struct Case {
        const char* name;
        int key;
        int modifiers;
        LanguageChoice language;
        int keyCode;  // -1: nothing recorded
        std::uint64_t flags;
        const char* label;
        int beeps;
    };
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
              meta = Qt::MetaModifier, keypad = Qt::KeypadModifier;
    const LanguageChoice en = LanguageChoice::english;
    const Case cases[] = {
        {"Control+Shift+K", Qt::Key_K, ctrl | shift, en, 40, 0x60000, "⌃⇧K", 0},
        {"Command+Return", Qt::Key_Return, meta, en, 36, 0x100000, "⌘↩", 0},
        {"Option+Space", Qt::Key_Space, alt, en, 49, 0x80000, "⌥Space", 0},
        {"Option+Space in Spanish", Qt::Key_Space, alt, LanguageChoice::spanish, 49, 0x80000,
         "⌥Espacio", 0},
        {"Option+K", Qt::Key_K, alt, en, 40, 0x80000, "⌥K", 0},
        {"all four, in their order", Qt::Key_A, meta | shift | alt | ctrl, en, 0, 0x1E0000, "⌃⌥⇧⌘A",
         0},
        {"a shifted symbol is its key", Qt::Key_Exclam, ctrl | shift, en, 0x12, 0x60000, "⌃⇧1", 0},
        {"Tab with Shift", Qt::Key_Backtab, ctrl | shift, en, 48, 0x60000, "⌃⇧⇥", 0},
        {"Backspace", Qt::Key_Backspace, ctrl, en, 51, 0x40000, "⌃⌫", 0},
        {"an arrow", Qt::Key_Left, alt, en, 123, 0x80000, "⌥←", 0},
        {"a key without a character", Qt::Key_F5, ctrl, en, 0x60, 0x40000, "⌃Key 96", 0},
        {"a keypad digit", Qt::Key_1, ctrl | keypad, en, 0x53, 0x40000, "⌃1", 0},
        {"a keypad key with Num Lock off", Qt::Key_End, ctrl | keypad, en, 0x53, 0x40000, "⌃1", 0},
        {"K alone beeps", Qt::Key_K, 0, en, -1, 0, "", 1},
        {"Shift is not enough", Qt::Key_K, shift, en, -1, 0, "", 1},
        {"a key no US keyboard has", Qt::Key_Adiaeresis, ctrl, en, -1, 0, "", 1},
        {"a modifier on its own waits", Qt::Key_Control, ctrl, en, -1, 0, "", 0},
    };
    for (const Case& c : cases) {
        ButtonsWorld world;
        world.sim.language.choice = c.language;
        world.model.setAction(4, customShortcut);
        world.model.toggleRecording(4);
        EXPECT_TRUE(world.model.capture(c.key, c.modifiers)) << c.name;
        EXPECT_EQ(world.beeps(), c.beeps) << c.name;
        const auto& shortcuts = world.active().buttonShortcuts;
        if (c.keyCode < 0) {
            EXPECT_TRUE(shortcuts.empty()) << c.name;
            EXPECT_EQ(world.model.recordingButton(), 4) << c.name;
            continue;
        }
        ASSERT_EQ(shortcuts.count(4), 1u) << c.name;
        EXPECT_EQ(shortcuts.at(4).keyCode, c.keyCode) << c.name;
        EXPECT_EQ(shortcuts.at(4).modifiers, c.flags) << c.name;
        EXPECT_EQ(shortcuts.at(4).label, c.label) << c.name;
        EXPECT_EQ(world.model.recordingButton(), 0) << c.name;
        EXPECT_EQ(world.row(4)["shortcutLabel"].toString(), QString::fromUtf8(c.label)) << c.name;
    }
}

TEST(ButtonsSettingsTest, OnLinuxShortcutsReadAsTheDesktopWritesThem) {
    struct Case {
        int key;
        int modifiers;
        LanguageChoice language;
        const char* label;
    };
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
              meta = Qt::MetaModifier;
    const LanguageChoice en = LanguageChoice::english, es = LanguageChoice::spanish;
    const Case cases[] = {
        {Qt::Key_K, ctrl | shift, en, "Ctrl+Shift+K"},
        {Qt::Key_K, ctrl | shift, es, "Ctrl+Mayús+K"},
        {Qt::Key_Space, alt, en, "Alt+Space"},
        {Qt::Key_Space, alt, es, "Alt+Espacio"},
        {Qt::Key_Return, meta, en, "Super+Return"},
        {Qt::Key_A, meta | shift | alt | ctrl, en, "Ctrl+Alt+Shift+Super+A"},
        {Qt::Key_F5, ctrl, en, "Ctrl+F5"},
        {Qt::Key_Left, alt, en, "Alt+←"},
        {Qt::Key_PageDown, ctrl, es, "Ctrl+AvPág"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ButtonsWorld world(Wording::linuxDesktop);
        world.sim.language.choice = c.language;
        world.model.setAction(4, customShortcut);
        world.model.toggleRecording(4);
        ASSERT_TRUE(world.model.capture(c.key, c.modifiers));
        ASSERT_EQ(world.active().buttonShortcuts.count(4), 1u);
        EXPECT_EQ(world.row(4)["shortcutLabel"].toString(), QString::fromUtf8(c.label));
    }

    // A label stored elsewhere (or in the other language) is shown from its key and modifiers;
    // the stored label itself stays as it was.
    ButtonsWorld world(Wording::linuxDesktop);
    DeviceProfile p = world.active();
    p.button3Action = ButtonAction::customShortcut;
    p.buttonShortcuts[3] = MouseShortcut{40, 0x60000, "⌃⇧K"};
    world.sim.state->updateProfile(p, "");
    EXPECT_EQ(world.row(3)["shortcutLabel"].toString(), "Ctrl+Shift+K");
    world.sim.language.choice = LanguageChoice::spanish;
    EXPECT_EQ(world.row(3)["shortcutLabel"].toString(), QString::fromUtf8("Ctrl+Mayús+K"));
    EXPECT_EQ(world.active().buttonShortcuts.at(3).label, "⌃⇧K");
}

TEST(ButtonsSettingsTest, EscapeCancelsWhateverTheModifiersAndKeepsTheShortcut) {
    ButtonsWorld world;
    world.model.setAction(4, customShortcut);
    EXPECT_EQ(world.row(4)["shortcutLabel"].toString(), "No shortcut recorded");
    EXPECT_EQ(world.row(4)["recordTitle"].toString(), "Record shortcut");
    world.model.toggleRecording(4);
    EXPECT_EQ(world.row(4)["recordTitle"].toString(), "Cancel recording");
    world.model.capture(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(world.model.recordingButton(), 0);
    EXPECT_TRUE(world.active().buttonShortcuts.empty());
    EXPECT_EQ(world.row(4)["recordTitle"].toString(), "Record shortcut");

    world.model.toggleRecording(4);
    world.model.capture(Qt::Key_K, Qt::AltModifier);
    world.model.toggleRecording(4);
    world.model.capture(Qt::Key_Escape, 0);
    EXPECT_EQ(world.active().buttonShortcuts.at(4).label, "⌥K");
    // Nothing is taken while no button records.
    EXPECT_FALSE(world.model.capture(Qt::Key_J, Qt::AltModifier));
}

TEST(ButtonsSettingsTest, WhatEndsARecording) {
    struct Case {
        const char* name;
        std::function<void(ButtonsWorld&)> event;
        int recordingAfter;
    };
    const Case cases[] = {
        {"the same button again", [](ButtonsWorld& w) { w.model.toggleRecording(4); }, 0},
        {"another button", [](ButtonsWorld& w) { w.model.toggleRecording(5); }, 5},
        {"a picker", [](ButtonsWorld& w) { w.model.setAction(3, 2); }, 0},
        {"another mouse",
         [](ButtonsWorld& w) { w.sim.state->activeDeviceID = std::string("mouse-2"); }, 0},
        {"the shared switch", [](ButtonsWorld& w) { w.sim.state->applyToAllNonAppleMice = false; },
         0},
        {"the page going away", [](ButtonsWorld& w) { w.model.disappeared(); }, 0},
        {"an unrelated edit", [](ButtonsWorld& w) { w.sim.state->isEnabled = false; }, 4},
        {"the same mouse again",
         [](ButtonsWorld& w) { w.sim.state->activeDeviceID = std::nullopt; }, 4},
    };
    for (const Case& c : cases) {
        ButtonsWorld world;
        world.model.setAction(4, customShortcut);
        world.model.setAction(5, customShortcut);
        world.model.toggleRecording(4);
        c.event(world);
        EXPECT_EQ(world.model.recordingButton(), c.recordingAfter) << c.name;
        EXPECT_TRUE(world.active().buttonShortcuts.empty()) << c.name;
    }
}

TEST(ButtonsSettingsTest, ShortcutSurvivesSwitchingTheActionAwayAndBack) {
    ButtonsWorld world;
    world.model.setAction(5, customShortcut);
    world.model.toggleRecording(5);
    world.model.capture(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    world.model.setAction(5, 1);
    EXPECT_EQ(world.active().button5Action, ButtonAction::disabled);
    EXPECT_FALSE(world.row(5)["customShortcut"].toBool());
    world.model.setAction(5, customShortcut);
    EXPECT_EQ(world.row(5)["shortcutLabel"].toString(), "⌃⇧K");
    EXPECT_EQ(world.active().buttonShortcuts.at(5).keyCode, 40);
}

TEST(ButtonsSettingsTest, RecorderAsksForFocusOneTurnAfterRecordingStarts) {
    ButtonsWorld world;
    QSignalSpy focus(&world.model, &ButtonsSettingsViewModel::recorderFocusRequested);
    world.model.setAction(4, customShortcut);
    world.model.toggleRecording(4);
    EXPECT_EQ(focus.count(), 0);
    world.sim.platform.runLoop.runPending();
    EXPECT_EQ(focus.count(), 1);
    // A recording that ended before its turn asks for nothing.
    world.model.toggleRecording(4);
    world.model.toggleRecording(4);
    world.model.toggleRecording(4);
    world.sim.platform.runLoop.runPending();
    EXPECT_EQ(focus.count(), 1);
}

TEST(ButtonsSettingsTest, ConfigureGesturesShowsTheGesturesPage) {
    SimulatedUi sim;
    std::vector<SettingsTab> shown;
    ButtonsSettingsViewModel model{sim.context(),
                                   [&shown](SettingsTab tab) { shown.push_back(tab); }};
    model.configureGestures();
    EXPECT_EQ(shown, std::vector<SettingsTab>{SettingsTab::gestures});
}

}  // namespace
}  // namespace corvel
