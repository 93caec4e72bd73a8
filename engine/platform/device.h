#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/link_policy.h"
#include "engine/platform/listeners.h"
#include "engine/reflect/asset.h"

namespace engine::platform {

struct ScreenSpec {
    int width = 1920;
    int height = 1080;
    float dpi = 96;
};

// "1920x1080@400" (the dpi part optional, default 96); nullopt with a reason when malformed.
std::optional<ScreenSpec> ParseScreenSpec(const std::string& text, std::string* error = nullptr);

struct LinkEvent {
    enum Outcome { Opened, Recorded, Refused, Failed } outcome = Opened;
    std::string url;
    std::string reason;
};

// content/settings/device.json
struct DeviceSettings : Asset {
    std::vector<std::string> qualityLevels{"Low", "Medium", "High"};
    std::vector<std::string> storeSchemes{"market"};
    std::vector<std::string> storeHosts{"play.google.com"};
    std::string opener = "xdg-open";
};

// The device the game runs on: screen size and density (the display's, or emulated), quality levels,
// the sleep timeout and the opening of links.
class Device : public Service {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;

    Device();
    // Quality levels, link policy and opener from the settings.
    void Apply(const DeviceSettings& s);

    // Screen: set by the window backend from the display, or by the integrator from --screen.
    void SetScreen(const ScreenSpec& s) { screen_ = s; }
    int screenWidth() const { return screen_.width; }
    int screenHeight() const { return screen_.height; }
    float dpi() const { return screen_.dpi; }

    // Quality levels, named, chosen by index; at least one always exists.
    void SetQualityLevels(std::vector<std::string> names);
    const std::vector<std::string>& qualityLevels() const { return qualityNames_; }
    int qualityLevel() const { return quality_; }
    const std::string& qualityName() const { return qualityNames_[size_t(quality_)]; }
    // False (with a warning, level unchanged) for an index or name that does not exist.
    bool SetQualityLevel(int index);
    bool SetQualityLevel(const std::string& name);
    int AddQualityListener(Listeners<int>::Fn fn) { return qualityListeners_.Add(std::move(fn)); }
    void RemoveQualityListener(int id) { qualityListeners_.Remove(id); }

    // Seconds of inactivity before the screen dims; kNeverSleep or kSystemSleep. The window backend
    // listens and applies it.
    void SetSleepTimeout(int seconds);
    int sleepTimeout() const { return sleepTimeout_; }
    int AddSleepListener(Listeners<int>::Fn fn) { return sleepListeners_.Add(std::move(fn)); }

    // Opens a web or store link; anything else is refused with a log line. Headless runs only record it.
    bool OpenURL(const std::string& url);
    void SetLinkPolicy(LinkPolicy p) { policy_ = std::move(p); }
    const LinkPolicy& linkPolicy() const { return policy_; }
    void SetLinkOpener(std::unique_ptr<LinkOpener> opener) { opener_ = std::move(opener); }
    void SetHeadless(bool on) { headless_ = on; }
    bool headless() const { return headless_; }
    int AddLinkListener(Listeners<LinkEvent>::Fn fn) { return linkListeners_.Add(std::move(fn)); }
    void RemoveLinkListener(int id) { linkListeners_.Remove(id); }

private:
    ScreenSpec screen_;
    std::vector<std::string> qualityNames_{"Default"};
    int quality_ = 0;
    int sleepTimeout_ = kSystemSleep;
    LinkPolicy policy_;
    std::unique_ptr<LinkOpener> opener_;
    bool headless_ = false;
    Listeners<int> qualityListeners_, sleepListeners_;
    Listeners<LinkEvent> linkListeners_;
};

}  // namespace engine::platform
