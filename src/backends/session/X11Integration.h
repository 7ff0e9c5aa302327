// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "backends/session/DesktopIntegration.h"
#include "platform/DescriptorWatcher.h"
#include "platform/RunLoop.h"

struct xcb_connection_t;

namespace corvel {

// The X server's window under the pointer: from the top-level window the pointer is over down
// to the client window that carries WM_CLASS, skipping override-redirect windows (menus,
// tooltips, drag icons) and input-only ones; over the background, the active window
// (_NET_ACTIVE_WINDOW). It looks again only when the pointer crosses from
// one top-level window to another (the server's EnterNotify/LeaveNotify on every top-level
// window, selected on a connection of our own), when _NET_ACTIVE_WINDOW changes, and when the
// client's WM_CLASS or _NET_WM_STATE (full screen) changes; it never polls.
class X11Integration final : public DesktopIntegration {
  public:
    // `display`: an X display name; empty: $DISPLAY.
    X11Integration(RunLoop& runLoop, DescriptorWatcher& watcher, Sink sink,
                   const std::string& display = {});
    ~X11Integration() override;

  private:
    struct Atoms;
    void readEvents();
    // `event`: an xcb_generic_event_t.
    void handle(const void* event);
    void watchToplevel(std::uint32_t window);
    void scheduleLookup();
    void lookUp();
    std::optional<std::uint32_t> clientUnderPointer();
    std::optional<std::uint32_t> clientOf(std::uint32_t toplevel);
    std::optional<std::uint32_t> activeClient();
    bool hasClass(std::uint32_t window);
    bool isPanel(std::uint32_t window);
    WindowIdentity identify(std::uint32_t client);
    void follow(std::optional<std::uint32_t> client);
    void lost(const char* why);

    RunLoop& runLoop_;
    DescriptorWatcher& watcher_;
    Sink sink_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::unique_ptr<Atoms> atoms_;
    std::unique_ptr<DescriptorWatch> watch_;
    std::set<std::uint32_t> toplevels_;
    std::optional<std::uint32_t> client_;  // the window whose properties are followed
    std::optional<WindowIdentity> reported_;
    bool lookupScheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvel
