// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ButtonsSettingsViewModel.h"

#include <algorithm>
#include <iterator>

#include <QPointer>
#include <QVariantMap>

#include "models/EnumText.h"
#include "platform/Event.h"
#include "ui/QtText.h"
#include "ui/input/QtKeyCodes.h"
#include "ui/input/ShortcutLabel.h"
#include "ui/settings/ButtonNames.h"

namespace corvel {
namespace {

// The action of a button; the page shows buttons 2 to 5 only.
ButtonAction actionOf(const DeviceProfile& profile, int button) {
    const auto field = DeviceProfile::actionField(button);
    return profile.*(field ? field : &DeviceProfile::button5Action);
}

}  // namespace

ButtonsSettingsViewModel::ButtonsSettingsViewModel(const UiContext& context, ShowPage showPage,
                                                   QObject* parent)
    : ProfilePageViewModel(context, parent), showPage_(std::move(showPage)) {
    if (auto current = state()) {
        lastDeviceID_ = current->activeDeviceID.get();
        lastShared_ = current->applyToAllNonAppleMice.get();
    }
}

QVariantList ButtonsSettingsViewModel::rows() const {
    const DeviceProfile& current = profile();
    QVariantList list;
    for (int button = firstButton; button <= lastButton; ++button) {
        const ButtonAction action = actionOf(current, button);
        const bool gesture =
            current.gesturesEnabled &&
            std::find(current.gestureButtonNumbers.begin(), current.gestureButtonNumbers.end(),
                      button) != current.gestureButtonNumbers.end();
        const auto shortcut = current.buttonShortcuts.find(button);
        const bool recording = recording_ == button;
        list.append(QVariantMap{
            {QStringLiteral("button"), button},
            {QStringLiteral("title"), ButtonNames::rowTitle(button, context().l10n)},
            {QStringLiteral("badge"), ButtonNames::badge(button, context().l10n)},
            {QStringLiteral("status"),
             text(gesture ? "Also enabled for gestures" : "Click action only")},
            {QStringLiteral("accessibleName"),
             context().l10n.wording() == Wording::linuxDesktop
                 ? qstring(context().l10n.format(
                       "Action for %@", {ButtonNames::title(button, context().l10n).toStdString()}))
                 : format("Action for button %d", {button})},
            {QStringLiteral("actionIndex"), static_cast<int>(caseIndex(action))},
            {QStringLiteral("customShortcut"), action == ButtonAction::customShortcut},
            {QStringLiteral("shortcutLabel"),
             shortcut != current.buttonShortcuts.end()
                 ? qstring(ShortcutLabel::shown(shortcut->second, context().l10n))
                 : text("No shortcut recorded")},
            {QStringLiteral("recordTitle"),
             text(recording ? "Cancel recording" : "Record shortcut")},
            {QStringLiteral("recording"), recording}});
    }
    return list;
}

QStringList ButtonsSettingsViewModel::actionNames() const {
    return caseNames<ButtonAction>();
}

void ButtonsSettingsViewModel::setAction(int button, int index) {
    if (button < firstButton || button > lastButton || !caseAt<ButtonAction>(index)) return;
    recording_.reset();
    // A recorded shortcut stays when another action is chosen, for a later switch back.
    ProfileChoice* const actions[] = {button2Action(), button3Action(), button4Action(),
                                      button5Action()};
    static_assert(std::size(actions) == static_cast<std::size_t>(lastButton - firstButton + 1));
    actions[button - firstButton]->setValue(index);
    notifyChanges();
}

void ButtonsSettingsViewModel::toggleRecording(int button) {
    if (button < firstButton || button > lastButton) return;
    setRecording(recording_ == button ? std::nullopt : std::optional<int>(button));
}

void ButtonsSettingsViewModel::setRecording(std::optional<int> button) {
    const bool started = button.has_value() && recording_ != button;
    recording_ = button;
    notifyChanges();
    if (!started) return;
    // The recorder exists once the page has redrawn; it takes the focus a turn later.
    QPointer<ButtonsSettingsViewModel> self(this);
    const int requested = *button;
    context().services.runLoop.post([self, requested] {
        if (self && self->recording_ == requested) Q_EMIT self->recorderFocusRequested();
    });
}

bool ButtonsSettingsViewModel::capture(int qtKey, int qtModifiers) {
    if (!recording_) return false;
    if (qtKey == Qt::Key_Escape) {
        finishRecording(std::nullopt);
        return true;
    }
    // A modifier on its own waits for the key it goes with.
    if (QtKeyCodes::isModifierKey(qtKey)) return true;
    const std::uint64_t held = QtKeyCodes::modifierFlags(qtModifiers);
    const bool keypad = Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(qtModifiers))
                            .testFlag(Qt::KeypadModifier);
    const auto keyCode = QtKeyCodes::keyCode(qtKey, keypad);
    // Without Control, Option or Command, or a key we cannot press later: try again.
    if (!(held & (EventFlags::control | EventFlags::option | EventFlags::command)) || !keyCode) {
        context().services.feedback.beep();
        return true;
    }
    MouseShortcut shortcut;
    shortcut.keyCode = *keyCode;
    shortcut.modifiers =
        held & (EventFlags::control | EventFlags::option | EventFlags::shift | EventFlags::command);
    shortcut.label = ShortcutLabel::recorded(shortcut.keyCode, shortcut.modifiers, context().l10n);
    finishRecording(shortcut);
    return true;
}

void ButtonsSettingsViewModel::finishRecording(const std::optional<MouseShortcut>& shortcut) {
    const int button = *recording_;
    if (shortcut) {
        editActiveProfile(
            [button, &shortcut](DeviceProfile& p) { p.buttonShortcuts[button] = *shortcut; });
    }
    setRecording(std::nullopt);
}

void ButtonsSettingsViewModel::configureGestures() {
    if (showPage_) showPage_(SettingsTab::gestures);
}

void ButtonsSettingsViewModel::disappeared() {
    if (recording_) setRecording(std::nullopt);
}

void ButtonsSettingsViewModel::stateDidChange() {
    ProfilePageViewModel::stateDidChange();
    auto current = state();
    if (!current) return;
    const auto& deviceID = current->activeDeviceID.get();
    const bool shared = current->applyToAllNonAppleMice.get();
    if (deviceID == lastDeviceID_ && shared == lastShared_) return;
    lastDeviceID_ = deviceID;
    lastShared_ = shared;
    // The recorder belongs to the profile it was started for.
    recording_.reset();
}

}  // namespace corvel
