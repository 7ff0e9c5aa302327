// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace corvel {

// A message for the user, kept as its English text (the localisation key) and what fills its
// placeholders ("%@", in order, or numbered "%1$@"). It is translated when shown, so a language
// switch retitles it at once. An argument is a message itself: a reason given in words of the
// program's own is translated with the sentence around it, while a literal argument (a path, a
// name, the system's own words) is shown as it is.
struct UserMessage {
    std::string key;
    std::vector<UserMessage> arguments;
    // The key is not looked up: it is shown as it stands.
    bool literal = false;

    UserMessage() = default;
    explicit UserMessage(std::string messageKey) : key(std::move(messageKey)) {}
    // The texts fill the placeholders as they are.
    UserMessage(std::string messageKey, const std::vector<std::string>& literalArguments)
        : key(std::move(messageKey)) {
        for (const std::string& text : literalArguments)
            arguments.push_back(literalText(text));
    }
    UserMessage(std::string messageKey, std::vector<UserMessage> messageArguments)
        : key(std::move(messageKey)), arguments(std::move(messageArguments)) {}

    static UserMessage literalText(std::string text) {
        UserMessage message(std::move(text));
        message.literal = true;
        return message;
    }

    bool empty() const { return key.empty(); }

    // The message in the program's own English, its arguments in place: what the log says.
    std::string english() const;

    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace corvel
