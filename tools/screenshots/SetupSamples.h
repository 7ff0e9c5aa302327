// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/SetupReport.h"

namespace corvel::screenshots {

// The Linux setup check's reports in the states worth a picture, judged by the check itself
// from the facts of each: the first is the first-run look (a machine without systemd and
// without uinput, as a container is), then a broker that is installed but stopped, a remote
// session, a mouse another program holds, and everything in place.
std::vector<std::pair<std::string, SetupReport>> setupSamples();

}  // namespace corvel::screenshots
