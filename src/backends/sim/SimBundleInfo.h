// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/BundleInfo.h"

namespace corvel {

// Scripted information entries; a key can also hold a value that is not a text, which reads as
// absent. Links answer example addresses, each of which can be changed or emptied.
class SimBundleInfo : public BundleInfo {
  public:
    std::optional<std::string> infoString(std::string_view key) const override {
        if (auto it = entries.find(std::string(key));
            it != entries.end() && !nonText.contains(it->first)) {
            return it->second;
        }
        return std::nullopt;
    }
    std::string link(Link which) const override {
        auto it = links.find(which);
        return it == links.end() ? std::string() : it->second;
    }

    std::map<std::string, std::string> entries{{"CFBundleShortVersionString", "1.0"},
                                               {"CFBundleVersion", "1"}};
    std::map<Link, std::string> links{{Link::website, "https://corvel.example/"},
                                      {Link::sourceCode, "https://corvel.example/source"},
                                      {Link::issueTracker, "https://corvel.example/source/issues"}};
    // Keys whose stored value is of another kind than text.
    std::set<std::string, std::less<>> nonText;
};

}  // namespace corvel
