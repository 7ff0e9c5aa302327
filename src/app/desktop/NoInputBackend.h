#pragma once

#include <memory>

#include "platform/Accessibility.h"
#include "platform/DesktopActions.h"
#include "platform/EventServices.h"
#include "platform/HidManager.h"
#include "platform/LoginItems.h"
#include "platform/SettingsLocations.h"

namespace corvel::desktop {

// The input services of a desktop without an input back end: no mouse is found, access to
// input is never granted (so the tap never starts and the status reads "Setup needed"), nothing
// is posted and no desktop action or login item is available. Every refusal says so; nothing
// pretends to work.
class NoInputBackend {
  public:
    NoInputBackend();
    ~NoInputBackend();

    Accessibility& accessibility();
    EventServices& events();
    HidService& hid();
    LoginItems& loginItems();
    DesktopActions& desktopActions();
    SettingsLocations& settingsLocations();

  private:
    struct Services;
    std::unique_ptr<Services> services_;
};

}  // namespace corvel::desktop
