// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfilePageViewModel.h"

#include <algorithm>
#include <tuple>

#include <QVariantMap>

#include "models/ProfileMember.h"
#include "models/ScrollPreset.h"
#include "ui/QtText.h"

namespace corvel {

static_assert(ProfilePageViewModel::presetSymbols.size() == allCases<ScrollPreset>().size());

ProfilePageViewModel::ProfilePageViewModel(const UiContext& context, QObject* parent)
    : ViewModel(context, parent), settings_(activeProfile(), context.l10n) {}

ProfilePageViewModel::~ProfilePageViewModel() = default;

QString ProfilePageViewModel::profileTargetName() const {
    auto current = state();
    return current ? qstring(current->profileTargetName()) : text("Default mouse profile");
}

bool ProfilePageViewModel::sharedProfile() const {
    auto current = state();
    return !current || current->applyToAllNonAppleMice.get();
}

// On the Linux desktop every event says which mouse sent it, so with per-mouse profiles each
// mouse uses its own, and the mouse the pages edit is only a choice of which one to edit. (Where
// events do not tell, the selected mouse's profile is in force for them all, as the Devices page
// says.)
QString ProfilePageViewModel::profileDetail() const {
    auto current = state();
    if (current && current->editedApplicationID.get())
        return text("Its own settings apply while you use it.");
    if (sharedProfile() || context().l10n.wording() != Wording::linuxDesktop) return {};
    return text("Each mouse uses its own settings. Choose the one to edit in Devices.");
}

QString ProfilePageViewModel::profileSymbol() const {
    auto current = state();
    if (current && current->editedApplicationID.get()) return QStringLiteral("app");
    return sharedProfile() ? QStringLiteral("square.stack.3d.up") : QStringLiteral("computermouse");
}

QVariantList ProfilePageViewModel::editTargets() const {
    QVariantList targets;
    auto current = state();
    if (!current) return targets;
    const auto& edited = current->editedApplicationID.get();
    for (const ApplicationRule& rule : current->applicationRules.get()) {
        if (!rule.hasOwnSettings()) continue;
        targets.append(QVariantMap{{QStringLiteral("text"), qstring(rule.name)},
                                   {QStringLiteral("checked"), edited == rule.id}});
    }
    if (targets.isEmpty()) return targets;
    targets.prepend(QVariantMap{{QStringLiteral("separator"), true}});
    targets.prepend(QVariantMap{{QStringLiteral("text"), qstring(current->mouseTargetName())},
                                {QStringLiteral("checked"), !edited}});
    return targets;
}

void ProfilePageViewModel::chooseEditTarget(int index) {
    auto current = state();
    if (!current || index < 0) return;
    if (index == 0) {
        current->editedApplicationID = std::nullopt;
        return;
    }
    // Past the mouse's row and the line under it.
    int position = 2;
    for (const ApplicationRule& rule : current->applicationRules.get()) {
        if (!rule.hasOwnSettings()) continue;
        if (position++ == index) {
            current->editedApplicationID = rule.id;
            return;
        }
    }
}

QVariantList ProfilePageViewModel::presets() const {
    const ScrollPreset selected = profile().scrollPreset;
    QVariantList list;
    std::size_t index = 0;
    for (const auto& row : allCases<ScrollPreset>()) {
        list.append(QVariantMap{{QStringLiteral("name"), text(row.display)},
                                {QStringLiteral("detail"), text(row.detail)},
                                {QStringLiteral("symbol"), qstring(presetSymbols.at(index++))},
                                {QStringLiteral("selected"), row.value == selected}});
    }
    return list;
}

void ProfilePageViewModel::selectPreset(int index) {
    scrollPreset()->setValue(index);
}

QString ProfilePageViewModel::format(std::string_view key,
                                     std::initializer_list<FormatArg> args) const {
    return qstring(context().l10n.format(key, args));
}

void ProfilePageViewModel::resetMembers(std::initializer_list<std::string_view> members) {
    const auto current = state();
    const DeviceProfile defaults = current ? current->defaultProfile() : DeviceProfile::defaults();
    editActiveProfile([members, &defaults](DeviceProfile& profile) {
        const auto reset = [&](const auto& member) {
            if (std::find(members.begin(), members.end(), member.name) != members.end()) {
                profile.*member.field = defaults.*member.field;
            }
        };
        std::apply([&](const auto&... member) { (reset(member), ...); }, profileMembers);
    });
}

void ProfilePageViewModel::stateDidChange() {
    settings_.notifyChanges();
}

}  // namespace corvel
