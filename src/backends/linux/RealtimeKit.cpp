// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/linux/RealtimeKit.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>

namespace corvel {
namespace {

// Sends what is still queued, closes the connection and drops the reference, so each Bus ends its
// connection when it leaves scope.
struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;

Result<Bus> connect(const std::string& address) {
    sd_bus* raw = nullptr;
    // Each step runs only if the one before succeeded; sd-bus reports failure as a negative errno.
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_system(&raw);
    } else {
        r = sd_bus_new(&raw);
        if (r >= 0) r = sd_bus_set_address(raw, address.c_str());
        // Makes sd-bus greet the other end as a message bus instead of a direct peer. It has to be
        // set before the start.
        if (r >= 0) r = sd_bus_set_bus_client(raw, 1);
        if (r >= 0) r = sd_bus_start(raw);
    }
    // Owned before r is looked at, so a connection that failed halfway is released as well. The
    // timeout is in microseconds: 1000 ms becomes 1,000,000.
    Bus bus(raw);
    if (r >= 0) r = sd_bus_set_method_call_timeout(raw, RealtimeKit::timeoutMs * 1000ULL);
    if (r < 0) return Result<Bus>::failure(std::string("no system bus: ") + std::strerror(-r));
    return Result<Bus>::success(std::move(bus));
}

// Prefers the D-Bus error, whose message may be null, over the bare errno. It copies the strings,
// so it must run before sd_bus_error_free.
std::string reason(const sd_bus_error& error, int r) {
    if (sd_bus_error_is_set(&error))
        return std::string(error.name) + (error.message ? std::string(": ") + error.message : "");
    return std::strerror(-r);
}

// The C calls need terminated strings, which data() gives here only because these views cover
// whole string literals.
constexpr const char* serviceName = RealtimeKit::service.data();
constexpr const char* objectPath = RealtimeKit::path.data();
constexpr const char* interfaceName = RealtimeKit::interface.data();

}  // namespace

Result<RealtimeKit::Limits> RealtimeKit::limits() const {
    auto bus = connect(address_);
    if (!bus.ok()) return Result<Limits>::failure(bus.error);
    Limits limits;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::int32_t priority = 0;
    // The type letter must match the variable behind the pointer: 'i' writes 32 bits, 'x' 64. The
    // second property is read only if the first came through, so `error` holds the failure that
    // counts.
    int r = sd_bus_get_property_trivial(bus.value->get(), serviceName, objectPath, interfaceName,
                                        "MaxRealtimePriority", &error, 'i', &priority);
    if (r >= 0)
        r = sd_bus_get_property_trivial(bus.value->get(), serviceName, objectPath, interfaceName,
                                        "RTTimeUSecMax", &error, 'x', &limits.cpuTimeMicroseconds);
    if (r < 0) {
        auto failure = Result<Limits>::failure(reason(error, r));
        sd_bus_error_free(&error);
        return failure;
    }
    limits.maxPriority = priority;
    return Result<Limits>::success(limits);
}

Status RealtimeKit::makeThreadRealtime(pid_t thread, int priority) const {
    auto bus = connect(address_);
    if (!bus.ok()) return Status::failure(bus.error);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The arguments are variadic and are not converted, so the casts must match "tu": an unsigned
    // 64-bit thread id and an unsigned 32-bit priority. No reply object is asked for, but the call
    // still waits, and a refusal shows as a negative r.
    const int r = sd_bus_call_method(
        bus.value->get(), serviceName, objectPath, interfaceName, "MakeThreadRealtime", &error,
        nullptr, "tu", static_cast<std::uint64_t>(thread), static_cast<std::uint32_t>(priority));
    if (r < 0) {
        auto failure = Status::failure(reason(error, r));
        sd_bus_error_free(&error);
        return failure;
    }
    return Status::success();
}

}  // namespace corvel
