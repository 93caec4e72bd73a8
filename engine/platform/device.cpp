/*
 * Parses screen sizes and holds the quality level, sleep timeout and link policy, calling
 * listeners when the level or timeout changes. Apply fills the same state from settings. OpenURL
 * checks a link against the policy, then records it or hands it to the opener, and reports the
 * outcome as an event.
 */
#include "engine/platform/device.h"

#include <charconv>

#include "engine/core/log.h"

namespace engine::platform {

std::optional<ScreenSpec> ParseScreenSpec(const std::string& text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<ScreenSpec> {
        if (error) *error = "screen \"" + text + "\": " + why + " (expected WIDTHxHEIGHT@DPI, e.g. 1920x1080@400)";
        return std::nullopt;
    };
    ScreenSpec s;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    auto r = std::from_chars(p, end, s.width);
    // The end test comes before the read of *r.ptr, so "1920" alone fails here.
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != 'x') return fail("no width");
    r = std::from_chars(r.ptr + 1, end, s.height);
    if (r.ec != std::errc()) return fail("no height");
    // The dpi part is optional; without it s.dpi keeps its default.
    if (r.ptr != end) {
        if (*r.ptr != '@') return fail("unexpected text after the height");
        double dpi = 0;
        auto d = std::from_chars(r.ptr + 1, end, dpi);
        if (d.ec != std::errc() || d.ptr != end) return fail("bad dpi");
        if (dpi < 0 || dpi > 10000) return fail("dpi out of range");
        s.dpi = float(dpi);
    }
    if (s.width < 1 || s.height < 1 || s.width > 32768 || s.height > 32768) return fail("size out of range");
    return s;
}

Device::Device() : opener_(std::make_unique<SystemLinkOpener>()) {}

// Builds a new opener, replacing the current one.
void Device::Apply(const DeviceSettings& s) {
    SetQualityLevels(s.qualityLevels);
    policy_.storeSchemes = s.storeSchemes;
    policy_.storeHosts = s.storeHosts;
    opener_ = std::make_unique<SystemLinkOpener>(s.opener.empty() ? "xdg-open" : s.opener);
}

void Device::SetQualityLevels(std::vector<std::string> names) {
    // Keeps the list from being empty, so there is a last level to fall back to.
    if (names.empty()) names = {"Default"};
    qualityNames_ = std::move(names);
    // With level 3 selected and two names left, this selects level 1 and tells listeners. A level
    // still in range stays, without an event.
    if (quality_ >= int(qualityNames_.size())) SetQualityLevel(int(qualityNames_.size()) - 1);
}

bool Device::SetQualityLevel(int index) {
    if (index < 0 || index >= int(qualityNames_.size())) {
        Log::Warning(Str("quality level ", index, " does not exist (", qualityNames_.size(), " levels); keeping ",
                         qualityName()));
        return false;
    }
    // Choosing the current level succeeds but calls no listener.
    if (index == quality_) return true;
    quality_ = index;
    qualityListeners_.Call(index);
    return true;
}

// Needs an exact match; among equal names the first wins.
bool Device::SetQualityLevel(const std::string& name) {
    for (size_t i = 0; i < qualityNames_.size(); ++i)
        if (qualityNames_[i] == name) return SetQualityLevel(int(i));
    Log::Warning("quality level \"" + name + "\" does not exist; keeping " + qualityName());
    return false;
}

void Device::SetSleepTimeout(int seconds) {
    // Negative values other than kNeverSleep turn into kSystemSleep before the comparison, so
    // repeating one brings no second event.
    if (seconds < 0 && seconds != kNeverSleep) seconds = kSystemSleep;
    if (seconds == sleepTimeout_) return;
    sleepTimeout_ = seconds;
    sleepListeners_.Call(seconds);
}

bool Device::OpenURL(const std::string& url) {
    // Checked before the headless test, so a headless run refuses the same links.
    LinkVerdict v = CheckLink(url, policy_);
    if (v.kind == LinkKind::Refused) {
        Log::Warning("link refused (" + v.reason + "): " + PrintableLink(url));
        linkListeners_.Call(LinkEvent{LinkEvent::Refused, url, v.reason});
        return false;
    }
    // A recorded link counts as success for the caller.
    if (headless_ || !opener_) {
        Log::Info("link (not opened headless): " + PrintableLink(url));
        linkListeners_.Call(LinkEvent{LinkEvent::Recorded, url, {}});
        return true;
    }
    if (std::string err = opener_->Open(url); !err.empty()) {
        Log::Warning("link not opened: " + err);
        linkListeners_.Call(LinkEvent{LinkEvent::Failed, url, err});
        return false;
    }
    linkListeners_.Call(LinkEvent{LinkEvent::Opened, url, {}});
    return true;
}

}  // namespace engine::platform
