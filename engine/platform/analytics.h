#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/hit_queue.h"
#include "engine/platform/listeners.h"
#include "engine/reflect/asset.h"

namespace engine::platform {

class Device;

// What one build reports as (the main store's or the alternative store's).
struct AnalyticsApp {
    std::string propertyId, appName, package, version;
};

// content/settings/analytics.json. With no endpoint, screen views are only traced.
struct AnalyticsSettings : Asset {
    std::string endpoint;
    std::string propertyId, appName, package, version;
    std::string altPropertyId, altAppName, altPackage, altVersion;
    int timeoutMs = 4000;
    int connectTimeoutMs = 2000;
    int queueCapacity = 32;

    AnalyticsApp app(bool alternativeStore) const;
};

struct ScreenViewEvent {
    std::string screen;
    bool queued = false;  // false: no endpoint, traced only
};

using HitFields = std::vector<std::pair<std::string, std::string>>;

// One measurement-protocol (version 1) app-view hit, form-encoded in field order.
std::string EncodeHit(const HitFields& fields);
HitFields ScreenViewHit(const AnalyticsApp& app, const std::string& clientId, const std::string& screen, int width,
                        int height);

// A random client id made once per installation and kept in folder; a damaged one is replaced.
std::string LoadOrCreateClientId(const std::string& folder);

// Screen views as hits POSTed by a worker thread through a bounded queue; the frame never waits on the
// network, and quitting aborts a transfer in flight.
class AnalyticsClient : public Service {
public:
    AnalyticsClient(AnalyticsSettings settings, std::string dataFolder, const Device* device = nullptr);
    ~AnalyticsClient() override;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Logs nothing secret; a failure is only counted and logged once per streak.
    void ScreenView(const std::string& screen);
    void SetAlternativeStore(bool on) { alternative_ = on; }
    // Used when no device is given.
    void SetScreenSize(int w, int h) { width_ = w, height_ = h; }

    int AddListener(Listeners<ScreenViewEvent>::Fn fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

    const std::string& clientId() const { return clientId_; }
    bool enabled() const { return !settings_.endpoint.empty(); }
    size_t dropped() const { return queue_.dropped(); }
    int sent() const { return sent_; }
    int failed() const { return failed_; }

private:
    void Run();
    bool Post(const std::string& body);

    AnalyticsSettings settings_;
    std::string clientId_;
    const Device* device_;
    bool alternative_ = false;
    int width_ = 0, height_ = 0;
    HitQueue queue_;
    std::atomic<int> sent_{0}, failed_{0};
    std::atomic<bool> stopping_{false};
    bool failing_ = false;  // worker thread only
    std::thread worker_;
    Listeners<ScreenViewEvent> listeners_;
};

}  // namespace engine::platform
