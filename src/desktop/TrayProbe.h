// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace corvel::desktop {

// Whether a tray shows the program's icon now, asked afresh on any thread (the setup check
// asks off the loops): a StatusNotifierItem watcher on the session bus, else an XEmbed tray
// owning its selection on the X server. None when neither can be asked (no session bus, no
// X server).
class TrayProbe {
  public:
    static std::optional<bool> now();
};

}  // namespace corvel::desktop
