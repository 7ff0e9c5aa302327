// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "backends/linux/InputAccess.h"

namespace corvel {

// Opens the device nodes itself, which works only where they are already accessible (Corvel's
// opt-in udev rule, or a user in the input group). Answers at once; never takes anything back.
class DirectInputAccess final : public InputAccess {
  public:
    explicit DirectInputAccess(std::string uinputPath) : uinputPath_(std::move(uinputPath)) {}

    bool available() const override { return true; }
    std::optional<std::string> unavailableReason() const override { return std::nullopt; }
    // Read only: a grab needs no more.
    void openMouse(const MouseNode& node, MouseDone done) override;
    void openUinput(UinputDone done) override;

  private:
    std::string uinputPath_;
};

}  // namespace corvel
