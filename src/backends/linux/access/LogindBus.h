// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names logind answers to on the system bus, for those who ask it about sessions: the
// access broker, and the setup check that says what the broker would answer.
namespace corvel::logind_bus {

inline constexpr const char* logind = "org.freedesktop.login1";
inline constexpr const char* logindPath = "/org/freedesktop/login1";
inline constexpr const char* logindManager = "org.freedesktop.login1.Manager";
inline constexpr const char* logindSession = "org.freedesktop.login1.Session";
inline constexpr const char* logindUser = "org.freedesktop.login1.User";
inline constexpr const char* properties = "org.freedesktop.DBus.Properties";

}  // namespace corvel::logind_bus
