// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "access/PeerAuthority.h"
#include "platform/Result.h"

typedef struct sd_bus sd_bus;
typedef struct sd_event sd_event;

namespace corvel {

// The real authority, over the system bus: logind says which session the peer's process is
// in (or, for a process outside any session, such as an application a user service manager
// started, its user's graphical session), whether that session is local, the peer's own and
// active; polkit says whether the peer may have Corvel's action. The session's changes are
// followed from logind's signals. Every call is asynchronous: a slow polkit never holds up
// another peer or a revocation.
class SessionAuthority : public PeerAuthority {
  public:
    // `address`: a D-Bus address to use instead of the system bus (tests).
    static Result<std::unique_ptr<SessionAuthority>> connect(sd_event* loop,
                                                             const std::string& address);
    ~SessionAuthority() override;
    SessionAuthority(const SessionAuthority&) = delete;
    SessionAuthority& operator=(const SessionAuthority&) = delete;

    std::unique_ptr<PeerWatch> follow(const PeerCredentials& peer, Callback changed) override;

  private:
    explicit SessionAuthority(sd_bus* bus) : bus_(bus) {}
    sd_bus* bus_;
};

}  // namespace corvel
