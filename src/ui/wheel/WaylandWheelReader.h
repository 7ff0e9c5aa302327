// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/wheel/WheelReader.h"

struct wl_display;
struct wl_event_queue;
struct wl_registry;

namespace corvel {

// The wheel under Wayland, read through a wl_pointer of its own on Qt's connection (bound at
// up to seat version 8, for the high-resolution counts Qt 6.4 does not ask for), whose events
// come on a queue of its own. Qt's event thread reads the connection for every queue; this
// queue is dispatched whenever the main loop is about to wait, and at once when a Qt wheel
// event comes, so a frame always comes before the Qt event it stands for (both pointers get the
// same frames, sent together).
class WaylandWheelReader final : public WheelReader {
  public:
    // A child of `parent`, or null (nothing made) without a Wayland connection.
    static WaylandWheelReader* attach(QObject* parent);
    ~WaylandWheelReader() override;

    void readPending() override;

  private:
    struct Seat;

    WaylandWheelReader(QObject* parent, wl_display* display);
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemoved(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* display_;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Seat>> seats_;
};

}  // namespace corvel
