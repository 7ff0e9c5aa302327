#pragma once

#include <filesystem>
#include <string>

#include "core/persistence/SettingsTransfer.h"
#include "platform/Result.h"

namespace corvel::desktop {

// `corvel --export FILE` and `corvel --import FILE`.
enum class SettingsOperation { exportTo, importFrom };

// The running program's control service on the session bus, and its two methods for this:
// Export(s path) and Import(s path), each answered with nothing or with an error whose message
// says what went wrong.
struct ControlServiceAddress {
    static constexpr const char* service = "org.corvel.Corvel";
    static constexpr const char* path = "/org/corvel/Corvel";
    static constexpr const char* interface = "org.corvel.Corvel1";
    static constexpr const char* exportMethod = "Export";
    static constexpr const char* importMethod = "Import";
    // The error of a refused export or import; its message is the reason, in English.
    static constexpr const char* failedError = "org.corvel.Corvel1.Error.Failed";
};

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
