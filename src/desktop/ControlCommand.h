// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

#include "backends/session/SessionBusClient.h"
#include "desktop/CommandLine.h"

namespace corvel::desktop {

// `corvel --toggle`, `--enable`, `--disable` and `--status`: one request to the Corvel that
// runs in the session, over its service on the session bus. Without one it says so on stderr
// and ends with CommandLine::notRunning.
struct ControlCommand {
    // Runs `control` through `client`; the answer (--status) goes to `out`, problems to `err`.
    static int run(CommandLine::Control control, SessionBusClient& client, std::FILE* out,
                   std::FILE* err);
    // What --status prints: four lines, "Label: value".
    static std::string statusText(const SessionBusClient::State& state);
};

}  // namespace corvel::desktop
