// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/linux/InputThread.h"
#include "backends/linux/LinuxDesktopActions.h"

namespace corvel {

// GNOME's key bindings of the desktop actions, read from GSettings on the main loop and kept
// as a copy for the input loop, which never calls GSettings itself. Each use takes the binding
// as last read and asks the main loop to read them all again, so a binding the user changes
// applies from the next use on.
class GnomeBindingCache {
  public:
    // `read` runs on the main loop; `inputThread` carries the copies across.
    GnomeBindingCache(InputThread& inputThread, LinuxDesktopActions::BindingReader read);

    // On the main loop: every binding GNOME may give an action, handed to the input loop whole.
    void refresh();
    // On the input loop: the binding as last read (none when unknown), and a fresh read for
    // next time.
    std::vector<std::string> binding(std::string_view schema, std::string_view key);

  private:
    InputThread& inputThread_;
    LinuxDesktopActions::BindingReader read_;
    // As the main loop last read them, by "schema key".
    std::map<std::string, std::vector<std::string>> bindings_;
};

}  // namespace corvel
