// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/UserMessage.h"

namespace corvel {

// Outcome of a platform operation that can fail: nothing thrown across the boundary.
struct Status {
    std::string error;    // empty on success; otherwise the reason in English, for the log
    UserMessage message;  // the same reason for the user, translated when shown

    bool ok() const { return error.empty(); }
    static Status success() { return {}; }
    // A reason without placeholders; its text is its localisation key.
    static Status failure(std::string reason) {
        return failure(UserMessage(reason.empty() ? std::string("unknown error") : reason));
    }
    static Status failure(UserMessage reason) {
        Status status;
        status.error = reason.english();
        if (status.error.empty()) {
            reason = UserMessage("unknown error");
            status.error = reason.key;
        }
        status.message = std::move(reason);
        return status;
    }
};

template <class T>
struct Result {
    std::optional<T> value;
    std::string error;

    bool ok() const { return value.has_value(); }
    static Result success(T v) { return {std::move(v), {}}; }
    static Result failure(std::string reason) { return {std::nullopt, std::move(reason)}; }
};

}  // namespace corvel
