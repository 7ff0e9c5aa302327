#pragma once

#include <string>
#include <vector>

namespace corvel {

// A message the user must act on, kept as its English text (the localisation key) and the
// texts that fill its placeholders ("%@", in order). It is translated when shown, so a
// language switch retitles it at once.
struct UserMessage {
    std::string key;
    std::vector<std::string> arguments;

    UserMessage() = default;
    UserMessage(std::string messageKey, std::vector<std::string> messageArguments = {})
        : key(std::move(messageKey)), arguments(std::move(messageArguments)) {}

    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace corvel
