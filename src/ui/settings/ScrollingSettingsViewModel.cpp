#include "ui/settings/ScrollingSettingsViewModel.h"

#include <array>
#include <string_view>

#include <QVariantMap>

#include "models/EnumText.h"
#include "ui/QtText.h"

namespace corvel {
namespace {

constexpr std::array<std::string_view, 4> testTexts{
    "Small moves. Big difference.", "A smoother kind of everyday.", "Right where you want to be.",
    "Keep moving at your own pace."};

}  // namespace

QVariantList ScrollingSettingsViewModel::presets() const {
    const ScrollPreset selected = profile().scrollPreset;
    QVariantList list;
    std::size_t index = 0;
    for (const auto& row : allCases<ScrollPreset>()) {
        const std::string_view symbol = presetSymbols.at(index++);
        list.append(QVariantMap{{QStringLiteral("name"), text(row.display)},
                                {QStringLiteral("detail"), text(row.detail)},
                                {QStringLiteral("symbol"), qstring(symbol)},
                                {QStringLiteral("selected"), row.value == selected}});
    }
    return list;
}

double ScrollingSettingsViewModel::strength() const {
    return profile().scrollPresetStrength;
}

void ScrollingSettingsViewModel::setStrength(double value) {
    editClamped(&DeviceProfile::scrollPresetStrength, DeviceProfile::scrollPresetStrengthRange,
                value);
}

QString ScrollingSettingsViewModel::strengthText() const {
    return format("%.2f×", {strength()});
}

double ScrollingSettingsViewModel::smoothness() const {
    return profile().smoothness;
}

void ScrollingSettingsViewModel::setSmoothness(double value) {
    editClamped(&DeviceProfile::smoothness, DeviceProfile::smoothnessRange, value);
}

QString ScrollingSettingsViewModel::smoothnessText() const {
    return percentText(smoothness());
}

bool ScrollingSettingsViewModel::invertScrollDirection() const {
    return profile().invertScrollDirection;
}

void ScrollingSettingsViewModel::setInvertScrollDirection(bool on) {
    editActiveProfile([on](DeviceProfile& p) { p.invertScrollDirection = on; });
}

void ScrollingSettingsViewModel::restoreDefaults() {
    editActiveProfile([](DeviceProfile& p) {
        const DeviceProfile& defaults = DeviceProfile::defaults();
        p.smoothness = defaults.smoothness;
        p.invertScrollDirection = defaults.invertScrollDirection;
        p.scrollPreset = defaults.scrollPreset;
        p.scrollPresetStrength = defaults.scrollPresetStrength;
    });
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
