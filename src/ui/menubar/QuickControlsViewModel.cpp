// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/QuickControlsViewModel.h"

#include <array>
#include <cstddef>

#include <QVariantMap>

#include "ui/QtText.h"
#include "ui/settings/ApplicationIcons.h"

namespace corvel {
namespace {

constexpr std::array<SettingsTab, 3> shortcutPages{SettingsTab::scrolling, SettingsTab::gestures,
                                                   SettingsTab::buttons};

}  // namespace

QuickControlsViewModel::QuickControlsViewModel(const UiContext& context, Actions actions,
                                               QObject* parent)
    : ProfilePageViewModel(context, parent), actions_(std::move(actions)), glide_(context) {
    glide_.follow(profile());
}

QuickControlsViewModel::~QuickControlsViewModel() = default;

void QuickControlsViewModel::stateDidChange() {
    ProfilePageViewModel::stateDidChange();
    glide_.follow(profile());
}

bool QuickControlsViewModel::showsSetup() const {
    return !context().permissions.hasAccessibilityPermission.get();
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

// While the quick controls are open the pointer is over them, one of Corvel's own windows: the
// application that counts is the one used before.
const ApplicationRule* QuickControlsViewModel::ruleApplication() const {
    auto current = state();
    if (!current) return nullptr;
    const auto& inForce = current->applicationInForce.get();
    const auto& recent = current->recentApplications.get();
    const TrackedApplication* application = nullptr;
    if (inForce && !inForce->isThisProgram) {
        application = &*inForce;
    } else if (inForce && !recent.empty()) {
        application = &recent.front();
    }
    return application ? findRule(current->applicationRules.get(), application->id) : nullptr;
}

QString QuickControlsViewModel::ruleApplicationName() const {
    const ApplicationRule* rule = ruleApplication();
    return rule ? qstring(rule->name) : QString();
}

QString QuickControlsViewModel::ruleApplicationIcon() const {
    const ApplicationRule* rule = ruleApplication();
    return rule ? ApplicationIcons::source(rule->icon) : QString();
}

QString QuickControlsViewModel::ruleApplicationMode() const {
    const ApplicationRule* rule = ruleApplication();
    return rule ? text(enumText(rule->mode).display) : QString();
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
        const auto& lastUsed = current->lastUsedDeviceID.get();
        for (const MouseDevice& device : current->devices.get()) {
            QVariantMap item{{QStringLiteral("text"), QString::fromStdString(device.name)},
                             {QStringLiteral("checked"), active && *active == device.id}};
            if (lastUsed && *lastUsed == device.id)
                item.insert(QStringLiteral("detail"), text("In use"));
            list.append(item);
        }
    }
    // A line only between the mice and "Devices": with no mouse listed it would stand alone.
    if (!list.isEmpty()) list.append(QVariantMap{{QStringLiteral("separator"), true}});
    list.append(QVariantMap{{QStringLiteral("text"), text("Devices")}});
    return list;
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
    } else if (position == devices.size() + (devices.empty() ? 0 : 1)) {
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
