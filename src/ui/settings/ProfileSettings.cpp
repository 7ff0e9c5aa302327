// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfileSettings.h"

#include <cmath>
#include <optional>
#include <tuple>
#include <type_traits>

#include "core/localization/L10n.h"
#include "models/ProfileMember.h"
#include "ui/QtText.h"

namespace corvel {
namespace {

// `value` × `scale` cut to a whole number; a product a hair below a whole number in binary
// (0.29 × 100) still reads as that number.
long long truncated(double value, double scale) {
    return static_cast<long long>(std::floor(value * scale + 1e-9));
}

// How each number reads.
QString percent(double fraction, const L10n&) {
    return QString::number(truncated(fraction, 100.0)) + QLatin1Char('%');
}
QString factor(double value, const L10n& l10n) {
    return qstring(l10n.format("%.2f×", {value}));
}
QString milliseconds(double seconds, const L10n&) {
    return QString::number(truncated(seconds, 1000.0)) + QStringLiteral(" ms");
}

struct NumberText {
    double DeviceProfile::*field;
    QString (*text)(double, const L10n&);
};

// clang-format off
constexpr NumberText numberTexts[] = {
    {&DeviceProfile::smoothness,           percent},       // 0.62 → "62%"
    {&DeviceProfile::scrollPresetStrength, factor},        // 1.0 → "1.00×"
    {&DeviceProfile::holdToPanDelay,       milliseconds},  // 0.18 → "180 ms"
    {&DeviceProfile::panSensitivity,       factor},        // 2.35 → "2.35×"
    {&DeviceProfile::panInertiaDuration,   percent},       // 0.62 → "62%"
};
// clang-format on

constexpr auto numberTextOf(double DeviceProfile::*field) {
    QString (*text)(double, const L10n&) = nullptr;
    for (const NumberText& row : numberTexts) {
        if (row.field == field) text = row.text;
    }
    return text;
}

// The entry of the member table that holds `field`.
template <auto field>
constexpr auto memberOf() {
    using T = std::remove_cvref_t<decltype(std::declval<DeviceProfile&>().*field)>;
    ProfileMember<T> found{};
    std::apply(
        [&found](const auto&... member) {
            const auto take = [&found](const auto& candidate) {
                if constexpr (std::is_same_v<decltype(candidate.field), T DeviceProfile::*>) {
                    if (candidate.field == field) found = candidate;
                }
            };
            (take(member), ...);
        },
        profileMembers);
    return found;
}

// A choice among the cases of an enumeration, by its index in declaration order.
template <class E>
class EnumCases : public ProfileChoice::Cases {
  public:
    explicit EnumCases(E DeviceProfile::*field) : field_(field) {}

    int index(const DeviceProfile& profile) const override {
        return static_cast<int>(caseIndex(profile.*field_));
    }

    bool choose(DeviceProfile& profile, int index) const override {
        const auto chosen = caseAt<E>(index);
        if (!chosen) return false;
        profile.*field_ = *chosen;
        return true;
    }

    std::string_view display(const DeviceProfile& profile) const override {
        return enumText(profile.*field_).display;
    }

  private:
    E DeviceProfile::*field_;
};

}  // namespace

ProfileSettings::ProfileSettings(ActiveProfile profile, const L10n& l10n) {
    // Each setting from its entry of the table, checked to be there at compile time.
#define CORVEL_MEMBER_OF(key)                                               \
    [] {                                                                    \
        constexpr auto member = memberOf<&DeviceProfile::key>();            \
        static_assert(member.field == &DeviceProfile::key, "not a member"); \
        return member;                                                      \
    }()
#define CORVEL_MAKE_NUMBER(key)                                                              \
    static_assert(numberTextOf(&DeviceProfile::key) != nullptr, "no value text for " #key);  \
    key = std::make_unique<ProfileNumber>(CORVEL_MEMBER_OF(key),                             \
                                          numberTextOf(&DeviceProfile::key), profile, l10n); \
    all_.push_back(key.get());
#define CORVEL_MAKE_FLAG(key)                                                  \
    key = std::make_unique<ProfileFlag>(CORVEL_MEMBER_OF(key), profile, l10n); \
    all_.push_back(key.get());
#define CORVEL_MAKE_CHOICE(key)                                                                  \
    key = std::make_unique<ProfileChoice>(                                                       \
        CORVEL_MEMBER_OF(key).name,                                                              \
        std::make_unique<EnumCases<decltype(DeviceProfile::key)>>(&DeviceProfile::key), profile, \
        l10n);                                                                                   \
    all_.push_back(key.get());
#define CORVEL_MAKE_NOTHING(key)
    CORVEL_PROFILE_MEMBERS(CORVEL_MAKE_NUMBER, CORVEL_MAKE_FLAG, CORVEL_MAKE_CHOICE,
                           CORVEL_MAKE_NOTHING)
#undef CORVEL_MEMBER_OF
#undef CORVEL_MAKE_NUMBER
#undef CORVEL_MAKE_FLAG
#undef CORVEL_MAKE_CHOICE
#undef CORVEL_MAKE_NOTHING
}

ProfileSettings::~ProfileSettings() = default;

void ProfileSettings::notifyChanges() {
    for (ProfileSetting* setting : all_)
        setting->notifyChanges();
}

}  // namespace corvel
