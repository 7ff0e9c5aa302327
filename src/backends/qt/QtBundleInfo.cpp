// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/qt/QtBundleInfo.h"

#include "platform/BuildVersion.h"

namespace corvel {

// Answers version and link queries from one set of values, taken from the build or passed to the
// constructor.
QtBundleInfo::Values QtBundleInfo::buildValues() {
    return {std::string(BuildVersion::version()), std::string(BuildVersion::build()),
            CORVEL_WEBSITE_URL, CORVEL_SOURCE_URL, CORVEL_ISSUES_URL};
}

// Only the short version and build keys are known; another key gives nullopt, just as an empty
// value does.
std::optional<std::string> QtBundleInfo::infoString(std::string_view key) const {
    // An empty setting is no entry at all.
    auto present = [](const std::string& value) {
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    };
    if (key == shortVersionKey) return present(values_.version);
    if (key == versionKey) return present(values_.build);
    return std::nullopt;
}

// Unlike infoString(), this hands an empty address back as an empty string, so callers test for
// empty.
std::string QtBundleInfo::link(Link which) const {
    switch (which) {
        case Link::website:
            return values_.website;
        case Link::sourceCode:
            return values_.sourceCode;
        case Link::issueTracker:
            return values_.issueTracker;
    }
    return {};
}

}  // namespace corvel
