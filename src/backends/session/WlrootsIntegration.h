// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "backends/session/DesktopIntegration.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"

struct wl_display;
struct wl_registry;
struct wl_callback;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace corvel {

// wlroots compositors (sway, Hyprland, river…): the activated window of the foreign-toplevel
// list (zwlr_foreign_toplevel_management_v1), on a Wayland connection of our own. A window
// counts once the compositor has sent its app id and closed the batch (`done`), so a window
// is never reported before its id is known. When the compositor withdraws the list, it is
// taken again as soon as the compositor offers it anew.
class WlrootsIntegration final : public DesktopIntegration {
  public:
    // `display`: a Wayland display name; empty: $WAYLAND_DISPLAY.
    WlrootsIntegration(RunLoop& runLoop, DescriptorWatcher& watcher, Sink sink,
                       const std::string& display = {});
    ~WlrootsIntegration() override;

    struct Toplevel {
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WlrootsIntegration* owner = nullptr;
        // What the compositor sent since the last `done`, and what it stands at.
        std::optional<std::string> pendingAppId;
        std::optional<std::uint32_t> pendingStates;  // bit per state
        std::string appId;
        std::uint32_t states = 0;
    };

    // Protocol callbacks.
    void global(std::uint32_t name, const char* interface, std::uint32_t version);
    void globalRemoved(std::uint32_t name);
    void listed();
    void toplevelAdded(zwlr_foreign_toplevel_handle_v1* handle);
    void managerFinished();
    void committed(Toplevel& toplevel);
    void closed(Toplevel& toplevel);

  private:
    void readEvents();
    void flush();
    void report();
    void withdraw(const char* why);
    void lost();

    RunLoop& runLoop_;
    DescriptorWatcher& watcher_;
    Sink sink_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_callback* listing_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::uint32_t managerName_ = 0;
    std::list<Toplevel> toplevels_;
    std::unique_ptr<DescriptorWatch> watch_;
    std::optional<WindowIdentity> reported_;
};

}  // namespace corvel
