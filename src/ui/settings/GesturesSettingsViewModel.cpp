// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GesturesSettingsViewModel.h"

#include <algorithm>

#include <QVariantMap>

#include "models/EnumText.h"
#include "ui/settings/ButtonNames.h"

namespace corvel {
namespace {

struct DirectionTile {
    const char* title;
    const char* symbol;
    GestureAction ButtonGestureActions::*action;
};

constexpr DirectionTile directionTiles[] = {
    {"Left", "arrow.left", &ButtonGestureActions::swipeLeftAction},
    {"Right", "arrow.right", &ButtonGestureActions::swipeRightAction},
    {"Up", "arrow.up", &ButtonGestureActions::swipeUpAction},
    {"Down", "arrow.down", &ButtonGestureActions::swipeDownAction},
};

bool contains(const std::vector<int>& buttons, int button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// The swipe set of a button, or the standard one when it has none yet.
ButtonGestureActions actionsOf(const DeviceProfile& profile, int button) {
    const auto found = profile.gestureActionsByButton.find(button);
    return found != profile.gestureActionsByButton.end() ? found->second
                                                         : ButtonGestureActions::standardSwipeSet();
}

}  // namespace

QString GesturesSettingsViewModel::buttonLabel(int button, bool full) const {
    return full ? ButtonNames::title(button, context().l10n)
                : ButtonNames::shortTitle(button, context().l10n);
}

QVariantList GesturesSettingsViewModel::gestureButtons() const {
    const DeviceProfile& current = profile();
    QVariantList list;
    for (int button = firstCheckbox; button <= lastCheckbox; ++button) {
        list.append(QVariantMap{
            {QStringLiteral("button"), button},
            {QStringLiteral("label"), buttonLabel(button, false)},
            {QStringLiteral("checked"), contains(current.gestureButtonNumbers, button)}});
    }
    return list;
}

void GesturesSettingsViewModel::setGestureButton(int button, bool enabled) {
    editActiveProfile(
        [button, enabled](DeviceProfile& p) { p.setGestureButtonEnabled(button, enabled); });
    if (enabled && DeviceProfile::isGestureButtonNumber(button)) {
        selectedButton_ = button;
    } else {
        synchronizeButton();
    }
    notifyChanges();
}

bool GesturesSettingsViewModel::hasGestureButtons() const {
    return !profile().gestureButtonNumbers.empty();
}

QVariantList GesturesSettingsViewModel::segments() const {
    QVariantList list;
    for (int button : profile().gestureButtonNumbers) {
        list.append(QVariantMap{{QStringLiteral("button"), button},
                                {QStringLiteral("label"), buttonLabel(button, true)}});
    }
    return list;
}

QStringList GesturesSettingsViewModel::segmentLabels() const {
    QStringList labels;
    for (const QVariant& segment : segments())
        labels.append(segment.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

void GesturesSettingsViewModel::setSelectedButton(int button) {
    if (button == selectedButton_) return;
    selectedButton_ = button;
    synchronizeButton();
    notifyChanges();
}

int GesturesSettingsViewModel::selectedSegment() const {
    const std::vector<int>& buttons = profile().gestureButtonNumbers;
    const auto found = std::find(buttons.begin(), buttons.end(), selectedButton_);
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

QStringList GesturesSettingsViewModel::actionNames() const {
    return caseNames<GestureAction>();
}

QVariantList GesturesSettingsViewModel::directions() const {
    const ButtonGestureActions actions = actionsOf(profile(), selectedButton_);
    QVariantList list;
    for (const DirectionTile& tile : directionTiles) {
        const QString direction = text(tile.title).toLower();
        list.append(QVariantMap{
            {QStringLiteral("title"), format("Swipe %@", {direction.toStdString()})},
            {QStringLiteral("accessibleName"),
             format("Swipe %@ action", {direction.toStdString()})},
            {QStringLiteral("symbol"), QString::fromLatin1(tile.symbol)},
            {QStringLiteral("actionIndex"), static_cast<int>(caseIndex(actions.*tile.action))}});
    }
    return list;
}

void GesturesSettingsViewModel::setDirectionAction(int direction, int index) {
    const auto chosen = caseAt<GestureAction>(index);
    if (direction < left || direction > down || !chosen) return;
    const GestureAction action = *chosen;
    const auto member = directionTiles[direction].action;
    const int button = selectedButton_;
    editActiveProfile([button, member, action](DeviceProfile& p) {
        // A button without actions of its own gets the whole standard set with this change.
        ButtonGestureActions actions = actionsOf(p, button);
        actions.*member = action;
        if (DeviceProfile::isGestureButtonNumber(button))
            p.gestureActionsByButton[button] = actions;
    });
}

void GesturesSettingsViewModel::setShowPanTuning(bool shown) {
    if (shown == showPanTuning_) return;
    showPanTuning_ = shown;
    notifyChanges();
}

void GesturesSettingsViewModel::restorePanDefaults() {
    resetMembers({"holdToPanDelay", "panSensitivity", "panInertiaDuration"});
}

void GesturesSettingsViewModel::appeared() {
    selectedButton_ = 2;
    showPanTuning_ = false;
    synchronizeButton();
    notifyChanges();
}

void GesturesSettingsViewModel::stateDidChange() {
    ProfilePageViewModel::stateDidChange();
    // Whatever changed the gesture list (an edit, another mouse, the shared switch, a reset),
    // the selection follows it.
    synchronizeButton();
}

void GesturesSettingsViewModel::synchronizeButton() {
    const DeviceProfile& current = profile();
    if (contains(current.gestureButtonNumbers, selectedButton_)) return;
    selectedButton_ =
        current.gestureButtonNumbers.empty() ? 2 : current.gestureButtonNumbers.front();
}

}  // namespace corvel
