// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace corvel {

// What this build of the program is. Its definition is written by the build
// (cmake/BuildVersion.cmake) into the library corvel_build_version.
struct BuildVersion {
    // The project's version, "0.1.0".
    static std::string_view version();
    // The build number the build was configured with (CORVEL_BUILD_ID), or else the commit
    // of the sources, abbreviated, with "+" when tracked files differed from it; empty when
    // neither is known (sources outside a git repository).
    static std::string_view build();
};

}  // namespace corvel
