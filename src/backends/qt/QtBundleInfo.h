// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/BundleInfo.h"

namespace corvel {

// The version and build of this program (BuildVersion) and the web addresses the build was
// configured with; an address left empty is a link the program does not have.
class QtBundleInfo : public BundleInfo {
  public:
    struct Values {
        std::string version;
        std::string build;
        std::string website;
        std::string sourceCode;
        std::string issueTracker;
    };

    // The values of this build (BuildVersion and the three CORVEL_*_URL settings).
    static Values buildValues();

    QtBundleInfo() : QtBundleInfo(buildValues()) {}
    explicit QtBundleInfo(Values values) : values_(std::move(values)) {}

    std::optional<std::string> infoString(std::string_view key) const override;
    std::string link(Link which) const override;

  private:
    Values values_;
};

}  // namespace corvel
