#pragma once

#include <map>
#include <string>

#include "platform/BundleInfo.h"

namespace corvel {

// The version, build number and web addresses the build was configured with.
class QtBundleInfo : public BundleInfo {
  public:
    struct Values {
        std::string version;
        std::string build;
        std::string website;
        std::string sourceCode;
        std::string issueTracker;
    };

    // The values of this build (CMake's project version, CORVEL_BUILD_NUMBER and the three
    // CORVEL_*_URL settings).
    static Values buildValues();

    QtBundleInfo() : QtBundleInfo(buildValues()) {}
    explicit QtBundleInfo(Values values) : values_(std::move(values)) {}

    std::optional<std::string> infoString(std::string_view key) const override;
    std::string link(Link which) const override;

  private:
    Values values_;
};

}  // namespace corvel
