#include "app/desktop/NoInputBackend.h"

namespace corvel::desktop {
namespace {

constexpr const char* unavailable = "Not available without an input back end";

class DeniedAccessibility : public Accessibility {
  public:
    bool isTrusted(bool /*prompt*/) override { return false; }
    bool preflightListenEventAccess() override { return false; }
};

class NoEventServices : public EventServices {
  public:
    std::unique_ptr<EventTap> createSessionTap(EventMask /*mask*/,
                                               EventTapHandler& /*handler*/) override {
        return nullptr;
    }
    void post(const Event& /*event*/) override {}
    Point cursorLocation() const override { return {}; }
    bool isButtonDown(std::int64_t /*buttonNumber*/) const override { return false; }
    std::optional<EventSource> createEventSource(EventSourceState /*state*/) override {
        return std::nullopt;
    }
};

class EmptyHidManager : public HidManager {
  public:
    void setDeviceMatching(const std::vector<HidMatching>& /*criteria*/) override {}
    void registerDeviceMatchingCallback(DeviceCallback /*callback*/) override {}
    void registerDeviceRemovalCallback(DeviceCallback /*callback*/) override {}
    void scheduleWithRunLoop(RunLoop::Mode /*mode*/) override {}
    void unscheduleFromRunLoop(RunLoop::Mode /*mode*/) override {}
    Status open() override { return Status::success(); }
    Status close() override { return Status::success(); }
    std::optional<std::vector<HidDeviceRef>> copyDevices() const override {
        return std::vector<HidDeviceRef>{};
    }
};

class EmptyHidService : public HidService {
  public:
    std::unique_ptr<HidManager> createManager() override {
        return std::make_unique<EmptyHidManager>();
    }
};

class UnavailableLoginItems : public LoginItems {
  public:
    int status() const override { return notRegistered; }
    Status registerItem() override { return Status::failure(unavailable); }
    Status unregisterItem() override { return Status::success(); }
};

class UnavailableDesktopActions : public DesktopActions {
  public:
    std::optional<KeyChord> chordFor(DesktopAction /*action*/) const override {
        return std::nullopt;
    }
    Status performNative(DesktopAction /*action*/) override { return Status::failure(unavailable); }
    Status pressKeyWithoutPosting(std::uint16_t /*keyCode*/,
                                  std::span<const std::uint64_t> /*modifiers*/) override {
        return Status::failure(unavailable);
    }
};

class NoSettingsLocations : public SettingsLocations {
  public:
    bool open(SettingsLocation /*location*/) override { return false; }
};

}  // namespace

struct NoInputBackend::Services {
    DeniedAccessibility accessibility;
    NoEventServices events;
    EmptyHidService hid;
    UnavailableLoginItems loginItems;
    UnavailableDesktopActions desktopActions;
    NoSettingsLocations settingsLocations;
};

NoInputBackend::NoInputBackend() : services_(std::make_unique<Services>()) {}
NoInputBackend::~NoInputBackend() = default;

Accessibility& NoInputBackend::accessibility() {
    return services_->accessibility;
}
EventServices& NoInputBackend::events() {
    return services_->events;
}
HidService& NoInputBackend::hid() {
    return services_->hid;
}
LoginItems& NoInputBackend::loginItems() {
    return services_->loginItems;
}
DesktopActions& NoInputBackend::desktopActions() {
    return services_->desktopActions;
}
SettingsLocations& NoInputBackend::settingsLocations() {
    return services_->settingsLocations;
}

}  // namespace corvel::desktop
