// SPDX-License-Identifier: GPL-3.0-or-later
#include "access/SessionAuthority.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "backends/linux/access/LogindBus.h"
#include "platform/Log.h"

namespace corvel {

namespace {

using namespace logind_bus;
constexpr const char* polkit = "org.freedesktop.PolicyKit1";
constexpr const char* polkitPath = "/org/freedesktop/PolicyKit1/Authority";
constexpr const char* polkitAuthority = "org.freedesktop.PolicyKit1.Authority";

std::string errorText(sd_bus_message* reply) {
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    if (!error) return "no answer";
    return error->message ? error->message : (error->name ? error->name : "an error");
}

std::string errnoText(int negativeErrno) {
    return std::strerror(-negativeErrno);
}

// What logind says of a session.
struct SessionFacts {
    int active = 0;
    int remote = 0;
    std::uint32_t uid = 0;
    bool hasUser = false;
};

int readSessionFacts(sd_bus_message* reply, SessionFacts& facts) {
    int r = sd_bus_message_enter_container(reply, 'a', "{sv}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
        const char* name = nullptr;
        if ((r = sd_bus_message_read(reply, "s", &name)) < 0) return r;
        const std::string_view key = name;
        if (key == "Active") {
            r = sd_bus_message_read(reply, "v", "b", &facts.active);
        } else if (key == "Remote") {
            r = sd_bus_message_read(reply, "v", "b", &facts.remote);
        } else if (key == "User") {
            const char* path = nullptr;
            r = sd_bus_message_read(reply, "v", "(uo)", &facts.uid, &path);
            facts.hasUser = r >= 0;
        } else {
            r = sd_bus_message_skip(reply, "v");
        }
        if (r < 0) return r;
        if ((r = sd_bus_message_exit_container(reply)) < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(reply);
}

using Standing = PeerVerdict::Standing;

PeerVerdict only(Standing standing) {
    PeerVerdict verdict;
    verdict.standing = standing;
    return verdict;
}

// One peer followed: find its session, watch it, read it, ask polkit when it is active.
class SessionWatch : public PeerWatch {
  public:
    SessionWatch(sd_bus* bus, const PeerCredentials& peer, PeerAuthority::Callback changed)
        : bus_(sd_bus_ref(bus)), peer_(peer), changed_(std::move(changed)) {}

    ~SessionWatch() override {
        sd_bus_slot_unref(call_);
        sd_bus_slot_unref(propertiesMatch_);
        sd_bus_slot_unref(removedMatch_);
        sd_event_source_disable_unref(deferred_);
        sd_bus_unref(bus_);
    }

    void start() {
        const int r = sd_bus_call_method_async(bus_, &call_, logind, logindPath, logindManager,
                                               "GetSessionByPID", onSessionByPid, this, "u",
                                               static_cast<std::uint32_t>(peer_.pid));
        if (r < 0) failLater("Cannot ask logind for the session: " + errnoText(r));
    }

  private:
    // The first verdict must not come inside follow(): a failed send is reported from the
    // loop, through a deferred event.
    void failLater(std::string reason) {
        pendingFailure_ = std::move(reason);
        sd_event* loop = sd_bus_get_event(bus_);
        if (!loop || sd_event_add_defer(loop, &deferred_, onDeferred, this) < 0) {
            Log::line("❌ Cannot schedule a reply for " + peer_.describe());
        }
    }

    static int onDeferred(sd_event_source* source, void* self) {
        auto* watch = static_cast<SessionWatch*>(self);
        sd_event_source_unref(source);
        watch->deferred_ = nullptr;
        watch->refuse(access::Refusal::checkFailed, watch->pendingFailure_);
        return 0;
    }

    static int onSessionByPid(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        watch->call_ = sd_bus_slot_unref(watch->call_);
        const char* path = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) ||
            sd_bus_message_read(reply, "o", &path) < 0) {
            // A process outside any session (an application a user service manager started):
            // its user's graphical session stands for it, as polkit itself decides.
            watch->askUserDisplay();
            return 0;
        }
        watch->watchSession(path);
        return 0;
    }

    void askUserDisplay() {
        const int r =
            sd_bus_call_method_async(bus_, &call_, logind, logindPath, logindManager, "GetUser",
                                     onUser, this, "u", static_cast<std::uint32_t>(peer_.uid));
        if (r < 0) refuse(access::Refusal::checkFailed, "Cannot ask logind: " + errnoText(r));
    }

    static int onUser(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        watch->call_ = sd_bus_slot_unref(watch->call_);
        const char* path = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) ||
            sd_bus_message_read(reply, "o", &path) < 0) {
            watch->refuse(access::Refusal::noLocalSession,
                          "The process is in no login session: " + errorText(reply));
            return 0;
        }
        const int r =
            sd_bus_call_method_async(watch->bus_, &watch->call_, logind, path, properties, "Get",
                                     onUserDisplay, watch, "ss", logindUser, "Display");
        if (r < 0)
            watch->refuse(access::Refusal::checkFailed, "Cannot ask logind: " + errnoText(r));
        return 0;
    }

    static int onUserDisplay(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        watch->call_ = sd_bus_slot_unref(watch->call_);
        const char* id = nullptr;
        const char* path = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) ||
            sd_bus_message_read(reply, "v", "(so)", &id, &path) < 0 ||
            std::string_view(path) == "/") {
            watch->refuse(access::Refusal::noLocalSession,
                          "The process is in no login session and its user has no graphical one");
            return 0;
        }
        watch->watchSession(path);
        return 0;
    }

    // Signals first, then the first read: a change in between is not missed.
    void watchSession(const char* path) {
        sessionPath_ = path;
        int r = sd_bus_match_signal_async(bus_, &propertiesMatch_, logind, path, properties,
                                          "PropertiesChanged", onSessionChanged, onMatchInstalled,
                                          this);
        if (r >= 0) {
            r = sd_bus_match_signal_async(bus_, &removedMatch_, logind, logindPath, logindManager,
                                          "SessionRemoved", onSessionRemoved, nullptr, this);
        }
        if (r < 0)
            refuse(access::Refusal::checkFailed, "Cannot follow the session: " + errnoText(r));
    }

    static int onMatchInstalled(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            watch->refuse(access::Refusal::checkFailed,
                          "Cannot follow the session: " + errorText(reply));
            return 0;
        }
        watch->readSession();
        return 0;
    }

    static int onSessionChanged(sd_bus_message*, void* self, sd_bus_error*) {
        static_cast<SessionWatch*>(self)->readSession();
        return 0;
    }

    static int onSessionRemoved(sd_bus_message* signal, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        const char* id = nullptr;
        const char* path = nullptr;
        if (sd_bus_message_read(signal, "so", &id, &path) >= 0 && watch->sessionPath_ == path) {
            watch->call_ = sd_bus_slot_unref(watch->call_);
            watch->report(only(Standing::inactive));
        }
        return 0;
    }

    // A newer read replaces one still under way.
    void readSession() {
        call_ = sd_bus_slot_unref(call_);
        const int r =
            sd_bus_call_method_async(bus_, &call_, logind, sessionPath_.c_str(), properties,
                                     "GetAll", onSessionFacts, this, "s", logindSession);
        if (r < 0) refuse(access::Refusal::checkFailed, "Cannot ask logind: " + errnoText(r));
    }

    static int onSessionFacts(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        watch->call_ = sd_bus_slot_unref(watch->call_);
        SessionFacts facts;
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            // The session is gone: it is certainly not active.
            watch->report(only(Standing::inactive));
            return 0;
        }
        if (readSessionFacts(reply, facts) < 0 || !facts.hasUser) {
            watch->refuse(access::Refusal::checkFailed, "logind described the session oddly");
            return 0;
        }
        watch->judge(facts);
        return 0;
    }

    void judge(const SessionFacts& facts) {
        if (facts.uid != peer_.uid) {
            refuse(access::Refusal::noLocalSession, "The session belongs to another user");
        } else if (facts.remote) {
            refuse(access::Refusal::noLocalSession, "The session is a remote one");
        } else if (!facts.active) {
            report(only(Standing::inactive));
        } else if (reported_ != Standing::granted) {
            askPolkit();
        }
    }

    void askPolkit() {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &call, polkit, polkitPath, polkitAuthority,
                                               "CheckAuthorization");
        // The subject is the peer's process, named by its number, start time and user, so
        // polkit judges exactly that process. No interaction: a password prompt could come
        // from nowhere a user would expect.
        if (r >= 0) {
            r = sd_bus_message_append(call, "(sa{sv})sa{ss}us", "unix-process", 3, "pid", "u",
                                      static_cast<std::uint32_t>(peer_.pid), "start-time", "t",
                                      peer_.startTime, "uid", "i",
                                      static_cast<std::int32_t>(peer_.uid),
                                      std::string(access::actionId).c_str(), 0, 0U, "");
        }
        if (r >= 0) r = sd_bus_call_async(bus_, &call_, call, onPolkit, this, 0);
        sd_bus_message_unref(call);
        if (r < 0) refuse(access::Refusal::checkFailed, "Cannot ask polkit: " + errnoText(r));
    }

    static int onPolkit(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto* watch = static_cast<SessionWatch*>(self);
        watch->call_ = sd_bus_slot_unref(watch->call_);
        int authorized = 0;
        int challenge = 0;
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            watch->refuse(access::Refusal::checkFailed,
                          "polkit did not answer: " + errorText(reply));
            return 0;
        }
        if (sd_bus_message_enter_container(reply, 'r', "bba{ss}") < 0 ||
            sd_bus_message_read(reply, "bb", &authorized, &challenge) < 0) {
            watch->refuse(access::Refusal::checkFailed, "polkit answered oddly");
            return 0;
        }
        if (!authorized) {
            watch->refuse(
                access::Refusal::notAuthorized,
                "polkit does not allow " + std::string(access::actionId) + " for this process");
            return 0;
        }
        watch->report(only(Standing::granted));
        return 0;
    }

    void refuse(access::Refusal refusal, std::string reason) {
        call_ = sd_bus_slot_unref(call_);
        propertiesMatch_ = sd_bus_slot_unref(propertiesMatch_);
        removedMatch_ = sd_bus_slot_unref(removedMatch_);
        PeerVerdict verdict = only(Standing::refused);
        verdict.refusal = refusal;
        verdict.reason = std::move(reason);
        report(verdict);
    }

    // Last in every handler: the callback may end the connection that owns this watch.
    void report(const PeerVerdict& verdict) {
        if (reported_ == Standing::refused) return;
        if (reported_ == verdict.standing) return;
        reported_ = verdict.standing;
        changed_(verdict);
    }

    sd_bus* bus_;
    PeerCredentials peer_;
    PeerAuthority::Callback changed_;
    std::string sessionPath_;
    std::string pendingFailure_;
    std::optional<Standing> reported_;
    sd_bus_slot* call_ = nullptr;
    sd_bus_slot* propertiesMatch_ = nullptr;
    sd_bus_slot* removedMatch_ = nullptr;
    sd_event_source* deferred_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<SessionAuthority>> SessionAuthority::connect(sd_event* loop,
                                                                    const std::string& address) {
    using R = Result<std::unique_ptr<SessionAuthority>>;
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_system(&bus);
    } else {
        r = sd_bus_new(&bus);
        if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0) r = sd_bus_start(bus);
    }
    // Without the bus no session can be followed, so nothing granted could be revoked in
    // time: losing it ends the loop, and the broker revokes everything as it stops.
    if (r >= 0) r = sd_bus_set_exit_on_disconnect(bus, 1);
    if (r >= 0) r = sd_bus_attach_event(bus, loop, SD_EVENT_PRIORITY_NORMAL);
    if (r < 0) {
        sd_bus_flush_close_unref(bus);
        return R::failure("cannot connect to the system bus: " + errnoText(r));
    }
    return R::success(std::unique_ptr<SessionAuthority>(new SessionAuthority(bus)));
}

SessionAuthority::~SessionAuthority() {
    sd_bus_detach_event(bus_);
    sd_bus_flush_close_unref(bus_);
}

std::unique_ptr<PeerWatch> SessionAuthority::follow(const PeerCredentials& peer, Callback changed) {
    auto watch = std::make_unique<SessionWatch>(bus_, peer, std::move(changed));
    watch->start();
    return watch;
}

}  // namespace corvel
