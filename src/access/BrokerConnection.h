// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "access/ConnectionHost.h"
#include "access/PeerCredentials.h"
#include "backends/linux/access/AccessProtocol.h"
#include "backends/linux/access/AccessRequest.h"
#include "backends/linux/access/UniqueFd.h"

typedef struct sd_event sd_event;
typedef struct sd_event_source sd_event_source;

namespace corvel {

// One client of the broker, from its hello to its end. Its stages:
//   handshake  until a hello of our version arrives (anything else refuses the peer)
//   checking   while the authority decides; requests are refused as not granted yet
//   granted    its session is active and polkit allows it: requests are served
//   inactive   its session is not the active one: everything it had is revoked
//   closing    refused or dropped: what is queued goes out, then it ends
// It keeps its own copy of each mouse descriptor it passed, to revoke it (EVIOCREVOKE) when
// the session stops being active, the peer releases it or goes, or the broker stops. Nothing
// it sends ever waits: answers queue while the peer does not read, and a peer that lets the
// queue overflow is dropped.
class BrokerConnection {
  public:
    static constexpr std::size_t maxOpenMice = 32;
    static constexpr std::size_t maxQueued = 128;

    BrokerConnection(sd_event* loop, UniqueFd socket, PeerCredentials peer, ConnectionHost& host);
    ~BrokerConnection();
    BrokerConnection(const BrokerConnection&) = delete;
    BrokerConnection& operator=(const BrokerConnection&) = delete;

    // One datagram as it arrived (truncated: it was longer than any request).
    void handle(std::span<const std::uint8_t> datagram, bool truncated);
    void modifiersChanged(ModifierSet modifiers);
    // The device of mouse `id` is gone: its descriptors are dropped without a revoke message.
    void mouseGone(std::uint32_t id);
    // The broker is stopping: everything is revoked, the peer told, the connection ended.
    void stop();

    bool receivesModifiers() const { return stage_ == Stage::granted && watchingModifiers_; }
    bool finished() const { return finished_; }
    const PeerCredentials& peer() const { return peer_; }
    std::size_t openMice() const { return handles_.size(); }

  private:
    enum class Stage { handshake, checking, granted, inactive, closing };
    struct Handle {
        std::uint32_t mouseId;
        UniqueFd fd;
    };
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        UniqueFd fd;
        bool modifiers = false;
    };

    static int onEvents(sd_event_source* source, int fd, std::uint32_t events, void* self);
    void receiveAll();
    void greet(const access::AccessRequest& hello);
    void serve(const access::AccessRequest& request);
    bool mayServe(std::uint32_t requestId);
    void openMouse(std::uint32_t requestId, std::uint32_t mouseId);
    void openUinput(std::uint32_t requestId);
    void onVerdict(const PeerVerdict& verdict);
    void revokeAll(access::RevokeReason reason, bool tell);
    void revoke(Handle& handle, access::RevokeReason reason, bool tell);
    void refuse(access::Refusal refusal, const std::string& reason);
    void fail(std::uint32_t requestId, access::RequestError error, const std::string& reason);
    void send(std::vector<std::uint8_t> bytes, UniqueFd fd = {}, bool modifiers = false);
    void flush();
    void finish();

    sd_event_source* source_ = nullptr;
    UniqueFd socket_;
    PeerCredentials peer_;
    ConnectionHost& host_;
    std::unique_ptr<PeerWatch> watch_;
    Stage stage_ = Stage::handshake;
    bool watchingModifiers_ = false;
    bool finished_ = false;
    std::vector<Handle> handles_;
    std::deque<Outgoing> queue_;
};

}  // namespace corvel
