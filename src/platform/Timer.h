// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// A timer scheduled on the run loop; it stops firing once invalidated.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

}  // namespace corvel
