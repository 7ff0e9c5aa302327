// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PreferredLanguages.h"

namespace corvel {

// Preferred languages from the POSIX locale environment: LANGUAGE (a colon-separated list),
// then LC_ALL, LC_MESSAGES and LANG. "es_MX.UTF-8" reads as "es-MX"; "C" and "POSIX" add nothing.
class EnvironmentLanguages : public PreferredLanguages {
  public:
    std::vector<std::string> preferredLanguages() const override;

    // The parsing on its own, for tests.
    static std::vector<std::string> fromEnvironment(const char* language, const char* lcAll,
                                                    const char* lcMessages, const char* lang);
};

}  // namespace corvel
