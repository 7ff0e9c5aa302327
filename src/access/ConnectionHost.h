// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "access/PeerAuthority.h"
#include "backends/linux/access/AccessProtocol.h"
#include "backends/linux/access/BrokerMessage.h"
#include "backends/linux/access/ModifierSet.h"
#include "backends/linux/access/UniqueFd.h"

namespace corvel {

class BrokerConnection;

// What a connection needs of the broker around it: the devices, the authority and the
// keyboards' modifiers. The broker implements it; the fuzz target has its own.
class ConnectionHost {
  public:
    // A device opened for a client, or why not.
    struct Opened {
        UniqueFd fd;
        access::RequestError error = access::RequestError::openFailed;
        std::string reason;
    };

    virtual ~ConnectionHost() = default;
    virtual std::vector<access::ListedMouse> listMice() = 0;
    virtual Opened openMouse(std::uint32_t id) = 0;
    virtual Opened openUinput() = 0;
    virtual std::unique_ptr<PeerWatch> follow(const PeerCredentials& peer,
                                              PeerAuthority::Callback changed) = 0;
    virtual ModifierSet modifiers() = 0;
    // A connection started or stopped wanting the modifiers (or its session changed).
    virtual void modifierWatchersChanged() = 0;
    // The connection is finished; the host destroys it later, never inside this call.
    virtual void connectionClosed(BrokerConnection& connection) = 0;
};

}  // namespace corvel
