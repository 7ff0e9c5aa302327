#pragma once

#include <string>

namespace corvel {

// What the program offers the other programs of the session (on Linux its service on the
// session bus): the state it publishes, announced when it changes. Main loop only.
class ControlService {
  public:
    virtual ~ControlService() = default;

    // The id of the application in force (TrackedApplication::id); empty when there is none.
    virtual void setApplicationInForce(const std::string& id) = 0;
    // Whether that application's window fills its screen (false when there is none).
    virtual void setApplicationFullScreen(bool fullScreen) = 0;
};

}  // namespace corvel
