// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/localization/L10n.h"
#include "platform/SetupReport.h"

namespace corvel {

// The setup check's report in words: the names of its checks and states, as text for a
// terminal (`corvel --check`), as JSON for scripts and bug reports (in English, so that any
// reader understands it), and what changed between two reports ("Check again").
class SetupReportText {
  public:
    // "Access broker", ...: the English key.
    static std::string_view titleKey(SetupCheckKind kind);
    // "OK", "Warning", "Failed", "Not checked".
    static std::string_view statusKey(SetupStatus status);

    // One line per check, "Title: State. Summary", its fix indented below, then one line that
    // says whether anything stands in the way.
    static std::string plain(const SetupReport& report, const L10n& l10n);
    static nlohmann::ordered_json json(const SetupReport& report);
    // "Fix: " and the fix's words and command on one line (empty without a fix).
    static std::string fixLine(const SetupCheckResult& check, const L10n& l10n);

    // The first check that fails, as "Title: summary"; empty when nothing stands in the way.
    static std::string firstProblem(const SetupReport& report, const L10n& l10n);

    // What "Check again" says: which checks changed state, or that none did, and what still
    // stands in the way. Empty when neither report has any check.
    static std::string changes(const SetupReport& before, const SetupReport& after,
                               const L10n& l10n);
};

}  // namespace corvel
