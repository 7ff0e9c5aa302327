#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/BundleInfo.h"

namespace corvel {

// Scripted information entries; a key can also hold a value that is not a text, which reads as
// absent. Links answer fixed example addresses.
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
        switch (which) {
            case Link::website:
                return "https://corvel.example/";
            case Link::sourceCode:
                return "https://corvel.example/source";
            case Link::issueTracker:
                return "https://corvel.example/source/issues";
        }
        return {};
    }

    std::map<std::string, std::string> entries{{"CFBundleShortVersionString", "1.0"},
                                               {"CFBundleVersion", "1"}};
    // Keys whose stored value is of another kind than text.
    std::set<std::string, std::less<>> nonText;
};

}  // namespace corvel
