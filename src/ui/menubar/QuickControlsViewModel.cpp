#include "ui/menubar/QuickControlsViewModel.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include <QVariantMap>

#include "models/ScrollPreset.h"
#include "ui/QtText.h"

namespace corvel {
namespace {

// The symbol of each preset's tile, in declaration order.
constexpr std::array<std::string_view, 3> presetSymbols{"scope", "slider.horizontal.3",
                                                        "water.waves"};
static_assert(presetSymbols.size() == allCases<ScrollPreset>().size());

constexpr std::array<SettingsTab, 3> shortcutPages{SettingsTab::scrolling, SettingsTab::gestures,
                                                   SettingsTab::buttons};

// How much a stored fraction may fall short of a whole percent and still count as it: 0.58 is
// 57.999… in binary and must read 58.
constexpr double percentTolerance = 1e-9;

}  // namespace

QuickControlsViewModel::QuickControlsViewModel(const UiContext& context, Actions actions,
                                               QObject* parent)
    : ViewModel(context, parent), actions_(std::move(actions)) {}

QuickControlsViewModel::~QuickControlsViewModel() = default;

QString QuickControlsViewModel::percentText(double smoothness) {
    const auto whole = static_cast<long long>(std::trunc(smoothness * 100.0 + percentTolerance));
    return QString::number(whole) + QLatin1Char('%');
}

QString QuickControlsViewModel::profileTargetName() const {
    auto current = state();
    return current ? QString::fromStdString(current->profileTargetName()) : QString();
}

bool QuickControlsViewModel::showsSetup() const {
    return !context().permissions.hasAccessibilityPermission.get();
}

QVariantList QuickControlsViewModel::presets() const {
    auto current = state();
    const ScrollPreset active =
        current ? current->getActiveProfile().scrollPreset : DeviceProfile::defaults().scrollPreset;
    QVariantList list;
    std::size_t index = 0;
    for (const auto& row : allCases<ScrollPreset>()) {
        list.append(QVariantMap{{QStringLiteral("title"),
                                 QString::fromStdString(context().l10n.displayName(row.value))},
                                {QStringLiteral("symbol"), qstring(presetSymbols[index++])},
                                {QStringLiteral("selected"), row.value == active}});
    }
    return list;
}

double QuickControlsViewModel::smoothness() const {
    auto current = state();
    return current ? current->getActiveProfile().smoothness : DeviceProfile::defaults().smoothness;
}

double QuickControlsViewModel::smoothnessMinimum() const {
    return DeviceProfile::smoothnessRange.min;
}

double QuickControlsViewModel::smoothnessMaximum() const {
    return DeviceProfile::smoothnessRange.max;
}

QString QuickControlsViewModel::smoothnessPercent() const {
    return percentText(smoothness());
}

bool QuickControlsViewModel::invertScrollDirection() const {
    auto current = state();
    return current ? current->getActiveProfile().invertScrollDirection
                   : DeviceProfile::defaults().invertScrollDirection;
}

void QuickControlsViewModel::setInvertScrollDirection(bool inverted) {
    editActiveProfile([inverted](DeviceProfile& p) { p.invertScrollDirection = inverted; });
}

QVariantList QuickControlsViewModel::pageTiles() const {
    QVariantList list;
    for (SettingsTab tab : shortcutPages) {
        const SettingsTabInfo& page = info(tab);
        list.append(QVariantMap{{QStringLiteral("raw"), qstring(page.rawValue)},
                                {QStringLiteral("title"), text(page.title)},
                                {QStringLiteral("symbol"), qstring(page.symbol)}});
    }
    return list;
}

bool QuickControlsViewModel::usesSharedProfile() const {
    auto current = state();
    return !current || current->applyToAllNonAppleMice.get();
}

QString QuickControlsViewModel::mouseMenuLabel() const {
    if (auto current = state()) {
        if (const auto& active = current->activeDeviceID.get()) {
            for (const MouseDevice& device : current->devices.get()) {
                if (device.id == *active) return QString::fromStdString(device.name);
            }
        }
    }
    return text("Choose a mouse");
}

QVariantList QuickControlsViewModel::mouseMenuItems() const {
    QVariantList list;
    auto current = state();
    if (current) {
        const auto& active = current->activeDeviceID.get();
        for (const MouseDevice& device : current->devices.get()) {
            list.append(QVariantMap{{QStringLiteral("text"), QString::fromStdString(device.name)},
                                    {QStringLiteral("checked"), active && *active == device.id}});
        }
    }
    list.append(QVariantMap{{QStringLiteral("separator"), true}});
    list.append(QVariantMap{{QStringLiteral("text"), text("Devices")}});
    return list;
}

void QuickControlsViewModel::selectPreset(int index) {
    const auto& cases = allCases<ScrollPreset>();
    if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) return;
    const ScrollPreset preset = cases[static_cast<std::size_t>(index)].value;
    editActiveProfile([preset](DeviceProfile& p) { p.scrollPreset = preset; });
}

void QuickControlsViewModel::setSmoothness(double smoothness) {
    if (!std::isfinite(smoothness)) return;
    const double value = DeviceProfile::smoothnessRange.clamp(smoothness);
    editActiveProfile([value](DeviceProfile& p) { p.smoothness = value; });
}

void QuickControlsViewModel::chooseMouseMenuItem(int index) {
    auto current = state();
    if (!current || index < 0) return;
    const auto& devices = current->devices.get();
    const auto position = static_cast<std::size_t>(index);
    if (position < devices.size()) {
        // Copied first: the assignment notifies, and observers may replace the list.
        const std::string id = devices[position].id;
        current->activeDeviceID = id;
    } else if (position == devices.size() + 1) {
        openSettings(QStringLiteral("devices"));
    }
}

void QuickControlsViewModel::openSettings(const QString& rawValue) {
    const auto tab = settingsTabFromRawValue(rawValue.toStdString());
    if (tab && actions_.openSettings) actions_.openSettings(*tab);
}

void QuickControlsViewModel::quit() {
    if (actions_.quit) actions_.quit();
}

void QuickControlsViewModel::appeared() {
    context().permissions.checkPermissions();
}

}  // namespace corvel
