// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/SetupCheckCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backends/linux/LinuxSetupCheck.h"
#include "backends/linux/LinuxSetupProbe.h"
#include "backends/posix/EnvironmentLanguages.h"
#include "backends/posix/PosixFileSystem.h"
#include "backends/posix/XdgSettingsFolder.h"
#include "backends/qt/QtUserDefaults.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/L10n.h"
#include "core/localization/TranslationTables.h"
#include "core/permissions/SetupReportText.h"
#include "desktop/CommandLine.h"
#include "desktop/TrayProbe.h"

namespace corvel::desktop {

// Gathers the facts about the system, has them judged into one report and prints it on stdout, as
// indented JSON or as text. The settings folder and the translations are touched for the text
// only. The exit status comes from two sources: whether the report could be written, then whether
// it holds a failure.
int runSetupCheck(bool json, const std::optional<std::filesystem::path>& settingsFolder) {
    auto config = LinuxSetupProbe::systemConfig();
    config.trayHost = &TrayProbe::now;
    const SetupReport report = LinuxSetupCheck::judge(LinuxSetupProbe(std::move(config)).gather());

    std::string out;
    if (json) {
        out = SetupReportText::json(report).dump(2) + '\n';
    } else {
        // In the language the user chose for Corvel, else the system's.
        const auto defaults =
            settingsFolder
                ? std::make_unique<QtUserDefaults>(QString::fromStdString(
                      (*settingsFolder / XdgSettingsFolder::preferencesFileName).string()))
                : std::make_unique<QtUserDefaults>();
        AppLanguage language(*defaults);
        EnvironmentLanguages system;
        const L10n l10n(language, system,
                        TranslationTables::loadShipped(PosixFileSystem{}, Wording::linuxDesktop));
        out = SetupReportText::plain(report, l10n);
    }
    std::fputs(out.c_str(), stdout);
    // fputs may only fill a buffer, so a full disk or a closed pipe can first show here. A report
    // that did not get out ends with 1 even when the check itself passed.
    if (std::fflush(stdout) != 0) return 1;
    return report.failed() ? CommandLine::checkFailed : 0;
}

}  // namespace corvel::desktop
