// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PermissionGuide.h"

namespace corvel {

// The guide as a test or a picture sets it: no page by default, as on a system whose settings
// hold the permissions; pages by language code ("en" also serves the other languages).
class SimPermissionGuide : public PermissionGuide {
  public:
    std::map<std::string, std::filesystem::path, std::less<>> pages;
    std::string command = "corvel-install-access-helper";
    bool installed = false;

    std::optional<std::filesystem::path> page(std::string_view code) const override {
        if (auto it = pages.find(code); it != pages.end()) return it->second;
        if (auto it = pages.find(std::string_view("en")); it != pages.end()) return it->second;
        return std::nullopt;
    }
    std::string installCommand() const override { return command; }
    bool helperInstalled() const override { return installed; }
};

}  // namespace corvel
