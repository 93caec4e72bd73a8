/*
 * Describes the platform settings types to the reflection registry, pairing a text name with a
 * pointer to each listed member, so that code such as PromotionPage::FromFile can fill them from
 * settings files through a registry.
 */
#include "engine/platform/register.h"

#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device.h"
#include "engine/platform/promotion.h"
#include "engine/reflect/registry.h"

namespace engine::platform {

void RegisterPlatformTypes(reflect::Registry& r) {
    // The strings are separate from the C++ member names: renaming a member does not change the
    // registered name, and a new member stays unknown to the registry until it gets a line here.
    r.settings<DeviceSettings>("DeviceSettings")
        .field("qualityLevels", &DeviceSettings::qualityLevels)
        .field("storeSchemes", &DeviceSettings::storeSchemes)
        .field("storeHosts", &DeviceSettings::storeHosts)
        .field("opener", &DeviceSettings::opener);
    r.settings<AdsSettings>("AdsSettings")
        .field("loadDelay", &AdsSettings::loadDelay)
        .field("failLoads", &AdsSettings::failLoads)
        .field("rewardedCountdown", &AdsSettings::rewardedCountdown)
        .field("bannerLoadDelay", &AdsSettings::bannerLoadDelay)
        .field("failBanners", &AdsSettings::failBanners);
    r.settings<AnalyticsSettings>("AnalyticsSettings")
        .field("endpoint", &AnalyticsSettings::endpoint)
        .field("propertyId", &AnalyticsSettings::propertyId)
        .field("appName", &AnalyticsSettings::appName)
        .field("package", &AnalyticsSettings::package)
        .field("version", &AnalyticsSettings::version)
        .field("altPropertyId", &AnalyticsSettings::altPropertyId)
        .field("altAppName", &AnalyticsSettings::altAppName)
        .field("altPackage", &AnalyticsSettings::altPackage)
        .field("altVersion", &AnalyticsSettings::altVersion)
        .field("timeoutMs", &AnalyticsSettings::timeoutMs)
        .field("connectTimeoutMs", &AnalyticsSettings::connectTimeoutMs)
        .field("queueCapacity", &AnalyticsSettings::queueCapacity);
    // Registered as a record, not as settings: an item is no Asset of its own but the element type
    // of the list in PromotionSettings below.
    r.record<PromotionItem>("PromotionItem")
        .field("title", &PromotionItem::title)
        .field("icon", &PromotionItem::icon)
        .field("url", &PromotionItem::url);
    r.settings<PromotionSettings>("PromotionSettings").field("items", &PromotionSettings::items);
}

}  // namespace engine::platform
