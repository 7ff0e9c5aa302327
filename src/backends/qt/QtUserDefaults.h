// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QSettings>
#include <QString>

#include "platform/UserDefaults.h"

namespace corvel {

// User defaults kept by QSettings: the user's native store for the organisation and program
// "Corvel", or an INI file at a given path (tests, a portable setup).
class QtUserDefaults : public UserDefaults {
  public:
    QtUserDefaults();
    explicit QtUserDefaults(const QString& iniPath);

    std::optional<std::string> string(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace corvel
