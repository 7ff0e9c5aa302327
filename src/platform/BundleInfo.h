// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// What the build says about the running program: its information entries and the web
// addresses it ships with.
class BundleInfo {
  public:
    // Keys of the information entries the interface shows.
    static constexpr std::string_view shortVersionKey = "CFBundleShortVersionString";
    static constexpr std::string_view versionKey = "CFBundleVersion";

    enum class Link { website, sourceCode, issueTracker };

    virtual ~BundleInfo() = default;
    // The entry under `key` when it is present and a text; none otherwise.
    virtual std::optional<std::string> infoString(std::string_view key) const = 0;
    // The address of one of the program's links; empty when the build has none.
    virtual std::string link(Link which) const = 0;
};

}  // namespace corvel
