// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "access/PeerCredentials.h"
#include "backends/linux/access/AccessProtocol.h"

namespace corvel {

// Where a peer stands: allowed now, in a session that is not the active one, or turned away
// for good.
struct PeerVerdict {
    enum class Standing { granted, inactive, refused };
    Standing standing = Standing::refused;
    access::Refusal refusal = access::Refusal::notAuthorized;  // when refused
    std::string reason;                                        // when refused, for the log
};

// Keeps following one peer while it lives; destroying it stops the following and no callback
// comes after.
class PeerWatch {
  public:
    virtual ~PeerWatch() = default;
};

// Decides whether a peer may have the devices, and follows its session so that the broker can
// take them back the moment the session stops being the active one.
class PeerAuthority {
  public:
    using Callback = std::function<void(const PeerVerdict&)>;

    virtual ~PeerAuthority() = default;
    // `changed` runs on the loop, never inside this call: once with the first verdict, then
    // whenever the standing changes. After a refusal it is not called again.
    virtual std::unique_ptr<PeerWatch> follow(const PeerCredentials& peer, Callback changed) = 0;
};

}  // namespace corvel
