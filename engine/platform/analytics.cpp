/*
 * Turns screen views into form-encoded hits and posts them from a worker thread. ScreenView
 * encodes on the caller's thread and pushes the text to the queue; Run takes it out and Post sends
 * it with curl. Without an endpoint no worker starts and nothing is queued, but listeners still
 * hear of each view. The client id is loaded or made in the constructor, even then.
 */
#include "engine/platform/analytics.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <random>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/device.h"

namespace engine::platform {

static constexpr const char* kClientIdFile = "analytics-client-id";

AnalyticsApp AnalyticsSettings::app(bool alternativeStore) const {
    if (alternativeStore) return {altPropertyId, altAppName, altPackage, altVersion};
    return {propertyId, appName, package, version};
}

// Percent-encodes bytes other than letters, digits and - . _ ~, so a space becomes %20, not a
// plus. The loop takes unsigned char because isalnum and the hex lookup need non-negative values.
static std::string FormEscape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High half first: '&' is 0x26, giving "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string EncodeHit(const HitFields& fields) {
    std::string body;
    for (auto& [k, v] : fields) {
        if (!body.empty()) body += '&';
        body += FormEscape(k) + "=" + FormEscape(v);
    }
    return body;
}

// Values stay raw here; EncodeHit escapes them, and escaping them twice would garble them.
HitFields ScreenViewHit(const AnalyticsApp& app, const std::string& clientId, const std::string& screen, int width,
                        int height) {
    return {{"v", "1"},
            {"tid", app.propertyId},
            {"cid", clientId},
            {"t", "screenview"},
            {"an", app.appName},
            {"aid", app.package},
            {"av", app.version},
            {"cd", screen},
            {"sr", std::to_string(width) + "x" + std::to_string(height)}};
}

// Tests the shape only: 36 characters, dashes at four fixed places, hex digits of either case
// elsewhere. Version and variant bits are not looked at.
static bool LooksLikeUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

std::string LoadOrCreateClientId(const std::string& folder) {
    const std::string path = folder + "/" + kClientIdFile;
    std::string text;
    // A file that cannot be read counts as a first run and gives no warning; only unusable content
    // does.
    if (ReadWholeFile(path, text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (LooksLikeUuid(text)) return text;
        Log::Warning("analytics client id in " + path + " is damaged; making a new one");
    }
    // Version 4 (random) UUID from the system's entropy source.
    std::random_device rd;
    uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        // Each draw gives 32 bits, spread over four bytes with the lowest first, so four draws
        // fill the id.
        uint32_t r = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = uint8_t(r >> (8 * k));
    }
    // The upper half of byte 6 holds the version: 0xAB becomes 0x4B.
    b[6] = uint8_t((b[6] & 0x0f) | 0x40);
    // The top two bits of byte 8 must be 10, the standard variant: 0xFF becomes 0xBF.
    b[8] = uint8_t((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes land at text positions 8, 13, 18 and 23, where LooksLikeUuid
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += hex[b[i] >> 4];
        id += hex[b[i] & 15];
    }
    std::string err = MakeFolders(folder);
    if (err.empty()) err = WriteFileAtomically(path, id + "\n");
    if (!err.empty()) Log::Warning("analytics client id not stored (" + err + "); it will change next run");
    return id;
}

AnalyticsClient::AnalyticsClient(AnalyticsSettings settings, std::string dataFolder, const Device* device)
    : settings_(std::move(settings)),
      clientId_(LoadOrCreateClientId(dataFolder)),
      device_(device),
      queue_(size_t(std::max(1, settings_.queueCapacity))) {
    // The thread starts in the body, once the queue and flags that Run uses have been built.
    if (enabled()) {
        static std::once_flag curlInit;
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        worker_ = std::thread([this] { Run(); });
    }
}

AnalyticsClient::~AnalyticsClient() {
    // The flag comes first so that a running transfer aborts; closing the queue then lets Run
    // leave its loop, which join waits for.
    stopping_ = true;
    queue_.Close();
    if (worker_.joinable()) worker_.join();
}

void AnalyticsClient::ScreenView(const std::string& screen) {
    // A device overrides SetScreenSize; with neither, the hit reports 0x0.
    int w = device_ ? device_->screenWidth() : width_;
    int h = device_ ? device_->screenHeight() : height_;
    const bool queued = enabled();
    // Encoding here means only finished text crosses threads, so the worker never reads
    // alternative_ or the size fields.
    if (queued) queue_.Push(EncodeHit(ScreenViewHit(settings_.app(alternative_), clientId_, screen, w, h)));
    // queued says that an endpoint is set, not that the queue had room for the hit.
    listeners_.Call(ScreenViewEvent{screen, queued});
}

// Runs on the worker until Pop yields nothing. A failed hit is counted and not sent again; the
// first success after a logged failure ends the streak.
void AnalyticsClient::Run() {
    while (auto body = queue_.Pop()) {
        if (Post(*body)) {
            ++sent_;
            if (failing_) Log::Info("analytics hits are delivered again");
            failing_ = false;
        } else {
            ++failed_;
        }
    }
}

// Claims the whole reply as handled. Without it curl would print the reply to stdout, and a
// smaller count would fail the transfer.
static size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// curl calls this during a transfer, and a nonzero result aborts it.
static int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

bool AnalyticsClient::Post(const std::string& body) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(c, CURLOPT_URL, settings_.endpoint.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so body must live until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "wildkeep");
    // curl_easy_setopt is variadic and reads a long here, hence the casts from int.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings_.timeoutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings_.connectTimeoutMs));
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    // The progress callback runs only when this is 0, so aborting on shutdown depends on it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stopping_);
    CURLcode rc = curl_easy_perform(c);
    // Stays 0 when no response came. An HTTP error such as 404 still gives CURLE_OK, so the status
    // is tested too.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    const bool ok = rc == CURLE_OK && status >= 200 && status < 300;
    // Neither the endpoint nor the hit is logged: either may carry what should stay private.
    if (!ok && !failing_ && !stopping_) {
        Log::Warning(rc != CURLE_OK ? Str("analytics hit not delivered: ", curl_easy_strerror(rc))
                                    : Str("analytics hit not delivered: HTTP ", status));
        failing_ = true;
    }
    return ok;
}

}  // namespace engine::platform
