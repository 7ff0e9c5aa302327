// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtUserDefaults.h"

namespace corvel {

QtUserDefaults::QtUserDefaults()
    : settings_(std::make_unique<QSettings>(QStringLiteral("Corvel"), QStringLiteral("Corvel"))) {}

QtUserDefaults::QtUserDefaults(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

std::optional<std::string> QtUserDefaults::string(const std::string& key) const {
    const QVariant value = settings_->value(QString::fromStdString(key));
    // Only a text answers; anything else a hand-edited store holds reads as absent.
    if (!value.isValid() || value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString().toStdString();
}

void QtUserDefaults::setString(const std::string& key, const std::string& value) {
    settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings_->sync();
}

}  // namespace corvel
