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

// A number from C++ or from a script; not a text or a flag, which would convert to one.
std::optional<double> numberIn(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
            return value.toDouble();
        default:
            return std::nullopt;
    }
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

template <class T>
constexpr bool reads(const ProfileMember<T>& member) {
    if constexpr (std::is_same_v<T, double>) {
        return numberTextOf(member.field) != nullptr;
    } else {
        return true;
    }
}

static_assert(std::apply([](const auto&... member) { return (reads(member) && ...); },
                         profileMembers),
              "every number of the profile needs a value text");

class NumberMember : public ProfileSetting::Member {
  public:
    explicit NumberMember(const ProfileMember<double>& member)
        : member_(member), text_(numberTextOf(member.field)) {}

    QVariant read(const DeviceProfile& profile) const override { return profile.*member_.field; }

    bool write(DeviceProfile& profile, const QVariant& value) const override {
        const auto number = numberIn(value);
        if (!number || !std::isfinite(*number)) return false;
        profile.*member_.field = member_.range ? member_.range->clamp(*number) : *number;
        return true;
    }

    QString text(const DeviceProfile& profile, const L10n& l10n) const override {
        return text_(profile.*member_.field, l10n);
    }

  private:
    ProfileMember<double> member_;
    QString (*text_)(double, const L10n&);
};

class FlagMember : public ProfileSetting::Member {
  public:
    explicit FlagMember(const ProfileMember<bool>& member) : member_(member) {}

    QVariant read(const DeviceProfile& profile) const override { return profile.*member_.field; }

    bool write(DeviceProfile& profile, const QVariant& value) const override {
        if (value.typeId() != QMetaType::Bool) return false;
        profile.*member_.field = value.toBool();
        return true;
    }

    QString text(const DeviceProfile&, const L10n&) const override { return {}; }

  private:
    ProfileMember<bool> member_;
};

// A choice among the cases of an enumeration, by its index in declaration order.
template <class E>
class ChoiceMember : public ProfileSetting::Member {
  public:
    explicit ChoiceMember(const ProfileMember<E>& member) : member_(member) {}

    QVariant read(const DeviceProfile& profile) const override {
        return static_cast<int>(caseIndex(profile.*member_.field));
    }

    bool write(DeviceProfile& profile, const QVariant& value) const override {
        // A script's numbers are doubles: a whole one names a case.
        const auto index = numberIn(value);
        const auto chosen = index && *index == std::trunc(*index) && std::abs(*index) < 1e9
                                ? caseAt<E>(static_cast<long long>(*index))
                                : std::nullopt;
        if (!chosen) return false;
        profile.*member_.field = *chosen;
        return true;
    }

    // The case's name; empty for an enumeration that is never shown.
    QString text(const DeviceProfile& profile, const L10n& l10n) const override {
        const std::string_view display = enumText(profile.*member_.field).display;
        return display.empty() ? QString() : qstring(l10n.text(display));
    }

  private:
    ProfileMember<E> member_;
};

template <class T>
std::unique_ptr<const ProfileSetting::Member> memberOf(const ProfileMember<T>& member) {
    if constexpr (std::is_same_v<T, double>) {
        return std::make_unique<NumberMember>(member);
    } else if constexpr (std::is_same_v<T, bool>) {
        return std::make_unique<FlagMember>(member);
    } else if constexpr (std::is_enum_v<T>) {
        return std::make_unique<ChoiceMember<T>>(member);
    } else {
        return nullptr;
    }
}

}  // namespace

ProfileSettings::ProfileSettings(ActiveProfile profile, const L10n& l10n) {
    const auto add = [&](const auto& member) {
        if (auto adapter = memberOf(member)) {
            settings_.push_back(std::make_unique<ProfileSetting>(
                member.name, member.range, std::move(adapter), profile, l10n));
        }
    };
    std::apply([&](const auto&... member) { (add(member), ...); }, profileMembers);
}

ProfileSettings::~ProfileSettings() = default;

ProfileSetting* ProfileSettings::find(std::string_view name) const {
    const QString wanted = qstring(name);
    for (const auto& setting : settings_) {
        if (setting->name() == wanted) return setting.get();
    }
    return nullptr;
}

void ProfileSettings::notifyChanges() {
    for (const auto& setting : settings_)
        setting->notifyChanges();
}

}  // namespace corvel
