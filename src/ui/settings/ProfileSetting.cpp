// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ProfileSetting.h"

#include <QQmlEngine>

#include "ui/QtText.h"

namespace corvel {

ProfileSetting::ProfileSetting(std::string_view name, ActiveProfile profile, const L10n& l10n)
    : name_(qstring(name)), profile_(std::move(profile)), l10n_(l10n) {
    // Handed to QML: it must never become the script engine's to collect.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ProfileSetting::~ProfileSetting() = default;

}  // namespace corvel
