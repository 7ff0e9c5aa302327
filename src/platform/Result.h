#pragma once

#include <optional>
#include <string>
#include <utility>

namespace corvel {

// Outcome of a platform operation that can fail: nothing thrown across the boundary.
struct Status {
    std::string error;  // empty on success; otherwise a localised, human-readable reason

    bool ok() const { return error.empty(); }
    static Status success() { return {}; }
    static Status failure(std::string reason) {
        return {reason.empty() ? std::string("unknown error") : std::move(reason)};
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
