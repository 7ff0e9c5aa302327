// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "backends/session/SessionBusService.h"
#include "core/persistence/SettingsTransfer.h"
#include "platform/Result.h"

namespace corvel::desktop {

// `corvel --export FILE` and `corvel --import FILE`, as the control service's Export and Import
// name them.
using SettingsOperation = SessionBusService::Transfer;

// What Export and Import do, in the running program and in this command without one.
Status transferSettings(SettingsTransfer& transfer, SettingsOperation operation,
                        const std::filesystem::path& file);

// Does it and returns the exit status (0 done, 1 not), with what happened on stdout and what
// went wrong on stderr. FILE is taken relative to the working folder. When a Corvel runs, its
// control service does the work, so that it shows the imported settings at once and its next
// save keeps them. When none runs, the settings file is read and written here, holding the
// single-instance lock meanwhile so that no Corvel starts on it halfway. A Corvel that runs
// without the service (no session bus) is left alone: its window comes forward and the user is
// sent to its Preferences page.
int runSettingsCommand(int& argc, char** argv, SettingsOperation operation,
                       const std::string& file);

}  // namespace corvel::desktop
