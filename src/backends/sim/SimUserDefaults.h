// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/UserDefaults.h"

namespace corvel {

// An in-memory store of string defaults whose contents and write count can be inspected.
class SimUserDefaults : public UserDefaults {
  public:
    std::optional<std::string> string(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;

    const std::map<std::string, std::string>& values() const { return values_; }
    // Counts every setString() call, including one that stores the value already there.
    int writeCount() const { return writes_; }

  private:
    std::map<std::string, std::string> values_;
    int writes_ = 0;
};

}  // namespace corvel
