// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/localization/FormatArg.h"
#include "models/DeviceProfile.h"
#include "models/EnumText.h"
#include "ui/ViewModel.h"
#include "ui/settings/ProfileSettings.h"

namespace corvel {

// Every setting of the profile holding one value is a property of its own, made from the member
// table and named after the member, so QML binds `viewModel.smoothness.value`.
// clang-format off
#define CORVEL_NUMBER_PROPERTY(name) Q_PROPERTY(corvel::ProfileNumber* name READ name CONSTANT)
#define CORVEL_FLAG_PROPERTY(name) Q_PROPERTY(corvel::ProfileFlag* name READ name CONSTANT)
#define CORVEL_CHOICE_PROPERTY(name) Q_PROPERTY(corvel::ProfileChoice* name READ name CONSTANT)
#define CORVEL_NUMBER_GETTER(name) \
    corvel::ProfileNumber* name() const { return settings_.name.get(); }
#define CORVEL_FLAG_GETTER(name) \
    corvel::ProfileFlag* name() const { return settings_.name.get(); }
#define CORVEL_CHOICE_GETTER(name) \
    corvel::ProfileChoice* name() const { return settings_.name.get(); }
#define CORVEL_NOTHING_FOR(name)
// clang-format on

// The base of the views that edit the profile in force (the Scrolling, Gestures and Buttons
// pages and the quick controls): the settings of that profile, one per member (ProfileSettings),
// the banner that names it, the scroll presets to choose from, and the moments the view is shown
// and goes away, where a page resets what it keeps only while shown.
class ProfilePageViewModel : public corvel::ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString profileTargetName READ profileTargetName NOTIFY profileTargetNameChanged)
    Q_PROPERTY(bool sharedProfile READ sharedProfile NOTIFY sharedProfileChanged)
    // The banner's line under the name: empty unless each mouse uses its own settings.
    Q_PROPERTY(QString profileDetail READ profileDetail NOTIFY profileDetailChanged)
    // The banner's symbol: the shared profile's, a mouse's, or an application's.
    Q_PROPERTY(QString profileSymbol READ profileSymbol NOTIFY profileSymbolChanged)
    // While any application has its own settings, the profiles the pages may edit, as menu rows
    // {text, checked}: the mouse's (or the shared) first, then each such application's; empty
    // otherwise.
    Q_PROPERTY(QVariantList editTargets READ editTargets NOTIFY editTargetsChanged)
    // One entry per scroll preset, in declaration order: name, detail, symbol, selected.
    Q_PROPERTY(QVariantList presets READ presets NOTIFY presetsChanged)
    CORVEL_PROFILE_MEMBERS(CORVEL_NUMBER_PROPERTY, CORVEL_FLAG_PROPERTY, CORVEL_CHOICE_PROPERTY,
                           CORVEL_NOTHING_FOR)

  public:
    // The symbol of each scroll preset, in declaration order.
    static constexpr std::array<std::string_view, 3> presetSymbols{"scope", "slider.horizontal.3",
                                                                   "water.waves"};

    explicit ProfilePageViewModel(const UiContext& context, QObject* parent = nullptr);
    ~ProfilePageViewModel() override;

    QString profileTargetName() const;
    bool sharedProfile() const;
    QString profileDetail() const;
    QString profileSymbol() const;
    QVariantList editTargets() const;
    QVariantList presets() const;

    // smoothness(), invertScrollDirection(), scrollPreset(), ...: the settings, one per member.
    CORVEL_PROFILE_MEMBERS(CORVEL_NUMBER_GETTER, CORVEL_FLAG_GETTER, CORVEL_CHOICE_GETTER,
                           CORVEL_NOTHING_FOR)

    Q_INVOKABLE virtual void appeared() {}
    Q_INVOKABLE virtual void disappeared() {}
    // The scroll preset at `index` in declaration order; other indexes do nothing.
    Q_INVOKABLE void selectPreset(int index);
    // Edits the profile of the row at `index` of editTargets from now on.
    Q_INVOKABLE void chooseEditTarget(int index);

  Q_SIGNALS:
    void profileTargetNameChanged();
    void sharedProfileChanged();
    void profileDetailChanged();
    void profileSymbolChanged();
    void editTargetsChanged();
    void presetsChanged();

  protected:
    // The profile in force itself (the defaults once the state is gone); read it, never keep it.
    const DeviceProfile& profile() const { return activeProfile().get(); }
    QString format(std::string_view key, std::initializer_list<FormatArg> args) const;
    // The names of an enumeration's cases in declaration order, in the current language.
    template <class E>
    QStringList caseNames() const {
        QStringList names;
        for (const auto& row : allCases<E>())
            names.append(text(row.display));
        return names;
    }
    // The members of those names back to their defaults, in one edit; the others stay.
    void resetMembers(std::initializer_list<std::string_view> members);

    void stateDidChange() override;

  private:
    ProfileSettings settings_;
};

#undef CORVEL_NUMBER_PROPERTY
#undef CORVEL_FLAG_PROPERTY
#undef CORVEL_CHOICE_PROPERTY
#undef CORVEL_NUMBER_GETTER
#undef CORVEL_FLAG_GETTER
#undef CORVEL_CHOICE_GETTER
#undef CORVEL_NOTHING_FOR

}  // namespace corvel
