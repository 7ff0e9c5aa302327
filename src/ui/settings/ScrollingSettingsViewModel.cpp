// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ScrollingSettingsViewModel.h"

#include <array>
#include <string_view>

#include <QVariantMap>

#include "ui/QtText.h"

namespace corvel {
namespace {

constexpr std::array<std::string_view, 4> testTexts{
    "Small moves. Big difference.", "A smoother kind of everyday.", "Right where you want to be.",
    "Keep moving at your own pace."};

}  // namespace

ScrollingSettingsViewModel::ScrollingSettingsViewModel(const UiContext& context, QObject* parent)
    : ProfilePageViewModel(context, parent), glide_(context) {
    glide_.follow(profile());
}

void ScrollingSettingsViewModel::stateDidChange() {
    ProfilePageViewModel::stateDidChange();
    glide_.follow(profile());
}

QString ScrollingSettingsViewModel::fineScrollSymbol() const {
    return context().l10n.wording() == Wording::standard ? QStringLiteral("option") : QString();
}

void ScrollingSettingsViewModel::restoreDefaults() {
    resetMembers({"smoothness", "invertScrollDirection", "scrollPreset", "scrollPresetStrength"});
}

void ScrollingSettingsViewModel::setTestPosition(qreal position) {
    if (qFuzzyCompare(position + 1, testPosition_ + 1)) return;
    testPosition_ = position;
    Q_EMIT testPositionChanged();
}

QString ScrollingSettingsViewModel::testNotice() const {
    auto current = state();
    if (!current) return {};
    if (current->isEventTapRunning.get()) return {};
    return text(current->isEnabled.get() ? "Complete setup to try enhanced scrolling."
                                         : "Resume Corvel to try your scroll settings.");
}

QVariantList ScrollingSettingsViewModel::testRows() const {
    QVariantList rows;
    for (int i = 0; i < testRowCount; ++i) {
        rows.append(QVariantMap{
            {QStringLiteral("number"), format("%02d", {i + 1})},
            {QStringLiteral("text"), text(testTexts.at(static_cast<std::size_t>(i) % 4))}});
    }
    return rows;
}

}  // namespace corvel
