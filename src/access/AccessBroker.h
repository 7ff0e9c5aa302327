// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "access/BrokerConnection.h"
#include "access/ConnectionHost.h"
#include "access/InputCatalog.h"
#include "access/ModifierKeyboards.h"
#include "access/PeerAuthority.h"
#include "backends/linux/access/UniqueFd.h"
#include "platform/Result.h"

typedef struct sd_event sd_event;
typedef struct sd_event_source sd_event_source;

namespace corvel {

struct AccessBrokerConfig {
    // A D-Bus address to reach logind and polkit at instead of the system bus (tests).
    std::string systemBusAddress;
    std::string uinputPath = "/dev/uinput";
    // With no client for this long the broker ends its loop; its socket unit starts it again
    // for the next client.
    std::chrono::microseconds idleTimeout = std::chrono::seconds(30);
    // Bounds on what clients can hold of the broker: a user's programs cannot take every place.
    std::size_t maxConnections = 64;
    std::size_t maxConnectionsPerUser = 4;
};

// The access broker on one sd-event loop, single-threaded: it accepts clients on a listening
// sequenced-packet socket, has each checked by the authority, opens for them the mice udev
// lists and uinput, reads the keyboards' modifiers while some granted client wants them, and
// follows udev for devices coming and going.
class AccessBroker : public ConnectionHost {
  public:
    static Result<std::unique_ptr<AccessBroker>> create(sd_event* loop, UniqueFd listener,
                                                        AccessBrokerConfig config);
    AccessBroker(sd_event* loop, UniqueFd listener, AccessBrokerConfig config,
                 std::unique_ptr<PeerAuthority> authority);
    ~AccessBroker() override;
    AccessBroker(const AccessBroker&) = delete;
    AccessBroker& operator=(const AccessBroker&) = delete;

    // Revokes everything, tells every client and closes them.
    void stop();
    std::size_t connectionCount() const { return connections_.size(); }

    // ConnectionHost
    std::vector<access::ListedMouse> listMice() override;
    Opened openMouse(std::uint32_t id) override;
    Opened openUinput() override;
    std::unique_ptr<PeerWatch> follow(const PeerCredentials& peer,
                                      PeerAuthority::Callback changed) override;
    ModifierSet modifiers() override { return keyboards_.state(); }
    void modifierWatchersChanged() override;
    void connectionClosed(BrokerConnection& connection) override;

  private:
    static int onListener(sd_event_source* source, int fd, std::uint32_t events, void* self);
    static int onDevices(sd_event_source* source, int fd, std::uint32_t events, void* self);
    static int onIdle(sd_event_source* source, std::uint64_t usec, void* self);
    static int onBurial(sd_event_source* source, void* self);
    void accept();
    void armIdle();
    void deviceEvent(udev_device* device);

    sd_event* loop_;
    UniqueFd listener_;
    AccessBrokerConfig config_;
    std::unique_ptr<PeerAuthority> authority_;
    InputCatalog catalog_;
    ModifierKeyboards keyboards_;
    bool readingKeyboards_ = false;
    std::vector<std::unique_ptr<BrokerConnection>> connections_;
    std::vector<std::unique_ptr<BrokerConnection>> finished_;
    sd_event_source* listenerSource_ = nullptr;
    sd_event_source* devicesSource_ = nullptr;
    sd_event_source* idleSource_ = nullptr;
    sd_event_source* burialSource_ = nullptr;
};

}  // namespace corvel
