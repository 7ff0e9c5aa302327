#pragma once

#include <string>

#include "platform/Accessibility.h"
#include "platform/linux/UdevMice.h"

namespace corvel {

// What Linux asks before input may be observed and posted: access to the device nodes.
// "Accessibility" is every mouse openable for reading and writing (to read and grab it) and
// uinput for writing (to send on what passes); "Input Monitoring" is every mouse readable.
// Linux has no permission dialog: a prompt request is logged with where to read how to grant
// access. Corvel's udev rule grants both to the user at the seat.
class LinuxAccessibility : public Accessibility {
  public:
    LinuxAccessibility(const UdevMice* mice, std::string uinputPath)
        : mice_(mice), uinputPath_(std::move(uinputPath)) {}

    bool isTrusted(bool prompt) override;
    bool preflightListenEventAccess() override;

    static bool canOpen(const std::string& path, int flags);

  private:
    const UdevMice* mice_;
    std::string uinputPath_;
};

}  // namespace corvel
