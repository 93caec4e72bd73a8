/*
 * Puts the platform services into the world, sets them up from the content folder's settings files
 * and the command line, and reports their events to the trace. The world must already hold Input
 * if that is to get the screen size, and the trace must outlive the services, whose listeners keep
 * a reference to it. Within the function the order matters: the device comes before the dialog and
 * the analytics, which take its address. A broken settings file does not stop the set-up; the rest
 * is still installed and the result is false at the end.
 */
#include "app/platform_setup.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/banners.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/native_dialog.h"
#include "engine/platform/preferences.h"
#include "engine/platform/settings_file.h"
#include "engine/platform/ui_presenters.h"
#include "engine/reflect/registry.h"
#include "engine/ui/ui_system.h"

namespace app {

using namespace engine;
using namespace engine::platform;

namespace {

// A settings file; the defaults when it is absent, and an error when it is broken.
template <class T>
T Settings(const std::string& path, bool& ok) {
    // A missing file is normal and leaves ok alone; only a file that can be opened but not read as
    // T counts as broken.
    if (!std::ifstream(path).good()) return T{};
    std::string error;
    auto s = ReadSettingsFileAs<T>(path, reflect::Registry::Default(), error);
    if (!s) {
        Log::Error(error);
        // The flag is only ever cleared here, so a good file read later cannot hide an earlier
        // broken one.
        ok = false;
        return T{};
    }
    return *s;
}

}  // namespace

bool InstallPlatform(World& w, const Options& o, const std::string& content, Trace& trace) {
    bool ok = true;
    const std::string folder = ResolveDataFolder(o.dataDir);

    auto& prefs = w.Emplace<Preferences>(folder);
    prefs.Attach(w);
    // The listener is in place before the --set-pref values are written below, so those changes
    // can reach the trace too.
    prefs.AddListener([&trace](const PreferenceChange& c) {
        if (c.kind == PreferenceChange::DeleteAll) {
            // Deleting everything is written as the key "*" with a null value, to tell it from the
            // deletion of one key.
            trace.Emit("pref", {{"key", "*"}, {"value", nullptr}});
        } else if (c.kind == PreferenceChange::Delete) {
            trace.Emit("pref", {{"key", c.key}, {"value", nullptr}});
        } else {
            trace.Emit("pref", {{"key", c.key}, {"value", c.value}});
        }
    });
    for (auto& [key, value] : o.prefs) prefs.SetInt(key, value);

    auto& device = w.Emplace<Device>();
    device.Apply(Settings<DeviceSettings>(content + "/settings/device.json", ok));
    device.SetHeadless(o.headless);
    // Comes after Apply so that --screen wins over device.json, and before the size is read below.
    // The width is above zero only when --screen was given, as its parser demands positive
    // numbers.
    if (o.screenWidth > 0) device.SetScreen({o.screenWidth, o.screenHeight, float(o.screenDpi)});
    device.AddLinkListener([&trace](const LinkEvent& e) {
        trace.Emit("url", {{"url", e.url}, {"opened", e.outcome == LinkEvent::Opened}});
    });
    const Vec2 screen(float(device.screenWidth()), float(device.screenHeight()));
    // Without a window this size stays in force; with one, Display::Pump replaces it each frame
    // with the drawable size.
    UISystem::Of(w).SetScreenSize(screen);
    if (auto* input = w.Get<Input>()) input->SetScreenSize(screen);

    // Read once and handed to both the ads and the banners, so a broken file is logged once.
    const AdsSettings ads = Settings<AdsSettings>(content + "/settings/ads.json", ok);
    auto& houseAds = w.Emplace<HouseAds>(ads);
    houseAds.Attach(w);
    houseAds.AddListener([&trace](const AdEvent& e) {
        if (e.what == AdEvent::Requested || e.what == AdEvent::Shown)
            trace.Emit("ad", {{"action", e.what == AdEvent::Requested ? "requested" : "shown"}, {"type", AdKindName(e.kind)}});
    });
    auto& banners = w.Emplace<HouseBannerNetwork>(ads);
    banners.Attach(w);
    banners.AddHandler([&trace](const BannerEvent& e) {
        if (e.what == BannerEvent::Requested) trace.Emit("ad", {{"action", "requested"}, {"type", "banner"}});
        // A loaded banner is written as "shown", which gives banners the same two actions in the
        // trace as the other ads.
        if (e.what == BannerEvent::Loaded) trace.Emit("ad", {{"action", "shown"}, {"type", "banner"}});
    });

    auto& dialog = w.Emplace<NativeDialog>(&device);
    dialog.AddListener([&trace](const DialogEvent& e) {
        if (e.what == DialogEvent::Shown) trace.Emit("dialog", {{"title", e.title}});
    });

    // a player sees ads and dialogs as cards; headless runs let them close at once so scripts are not held
    if (!o.headless) InstallUIPresenters(w);

    auto& analytics = w.Emplace<AnalyticsClient>(Settings<AnalyticsSettings>(content + "/settings/analytics.json", ok),
                                                 folder, &device);
    analytics.AddListener([&trace](const ScreenViewEvent& e) { trace.Emit("screen_view", {{"name", e.screen}}); });
    return ok;
}

}  // namespace app
