/*
 * Checks that screen views become form-encoded HTTP hits, and that a missing, silent or slow
 * endpoint does not hold up the caller. A client is pointed at a local server, ScreenView hands it
 * an event, and the recorded request body is parsed back into fields for comparison. The temporary
 * folder keeps the client id, so two clients opened on the same folder share it. The bounded queue
 * is also tested alone, without any network.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/platform/analytics.h"
#include "engine/platform/device.h"
#include "engine/platform/hit_queue.h"
#include "loopback_server.h"
#include "temp_folder.h"

using namespace engine::platform;

namespace {

// Undoes form encoding: "%26" becomes "&" and "+" becomes a space. A percent sign without two
// characters after it is copied as it stands; two characters that are not hex digits make stoi
// throw, which fails the test.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// Keeps the fields in the order sent, duplicates included, so a test can compare the exact
// sequence. "a=1&b" gives {a, 1} and {b, ""}. Splitting happens before decoding, so an encoded "&"
// inside a value does not cut it in two.
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    // The bound includes the size itself, so a trailing "&" yields a last empty pair.
    while (start <= body.size()) {
        size_t amp = body.find('&', start);
        std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = part.find('=');
        out.emplace_back(Decode(part.substr(0, eq)), eq == std::string::npos ? "" : Decode(part.substr(eq + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

AnalyticsSettings Settings(const std::string& endpoint) {
    AnalyticsSettings s;
    s.endpoint = endpoint;
    s.propertyId = "UA-1234-5";
    s.appName = "Wildkeep";
    s.package = "com.example.wildkeep";
    s.version = "1.2.3";
    s.altPropertyId = "UA-9999-1";
    s.altAppName = "Wildkeep A";
    s.altPackage = "com.example.wildkeep.a";
    s.altVersion = "1.2.4";
    // Short timeouts keep the tests that wait for a failed transfer quick.
    s.timeoutMs = 300;
    s.connectTimeoutMs = 300;
    return s;
}

}  // namespace

TEST(Analytics, AScreenViewArrivesAsOneHitWithTheExactFields) {
    TempFolder dir;
    LoopbackServer server;
    Device device;
    device.SetScreen({2400, 1080, 400});
    std::string cid;
    {
        AnalyticsClient client(Settings(server.url()), dir.path, &device);
        cid = client.clientId();
        client.ScreenView("In Main Menu & more");
        auto got = server.WaitFor(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].head.rfind("POST /collect HTTP/1.1", 0), 0u) << got[0].head;
        using F = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(ParseForm(got[0].body), (F{{"v", "1"},
                                             {"tid", "UA-1234-5"},
                                             {"cid", cid},
                                             {"t", "screenview"},
                                             {"an", "Wildkeep"},
                                             {"aid", "com.example.wildkeep"},
                                             {"av", "1.2.3"},
                                             {"cd", "In Main Menu & more"},
                                             {"sr", "2400x1080"}}));

        client.SetAlternativeStore(true);
        client.ScreenView("RU");
        got = server.WaitFor(2);
        ASSERT_EQ(got.size(), 2u);
        auto alt = ParseForm(got[1].body);
        // Field order was checked on the first hit; here a lookup by name is enough.
        std::map<std::string, std::string> m(alt.begin(), alt.end());
        EXPECT_EQ(m["tid"], "UA-9999-1");
        EXPECT_EQ(m["aid"], "com.example.wildkeep.a");
        EXPECT_EQ(m["cd"], "RU");
    }
    // The first client is destroyed by now, so an equal id must have come from the folder.
    AnalyticsClient again(Settings(""), dir.path);
    EXPECT_EQ(again.clientId(), cid) << "the client id is made once per installation";
    EXPECT_EQ(cid.size(), 36u);
}

TEST(Analytics, WithoutAnEndpointHitsAreOnlyTraced) {
    TempFolder dir;
    AnalyticsClient client(Settings(""), dir.path);
    std::vector<ScreenViewEvent> seen;
    client.AddListener([&](const ScreenViewEvent& e) { seen.push_back(e); });
    client.ScreenView("In Level Selection");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].screen, "In Level Selection");
    EXPECT_FALSE(seen[0].queued);
    EXPECT_FALSE(client.enabled());
}

TEST(Analytics, ASilentEndpointFailsTheHitWithoutHoldingAnyone) {
    TempFolder dir;
    LoopbackServer silent(false);
    AnalyticsClient client(Settings(silent.url()), dir.path);
    client.ScreenView("a");
    // Polls for at most about 10 s, far beyond the 300 ms timeout, and stops as soon as the
    // failure is counted.
    for (int i = 0; i < 2000 && client.failed() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(client.failed(), 1) << "the transfer timed out";
    EXPECT_EQ(client.sent(), 0);
    client.ScreenView("b");  // in flight when the client is destroyed: quitting aborts it
}

TEST(Analytics, ADamagedClientIdIsReplaced) {
    TempFolder dir;
    std::ofstream(dir / "analytics-client-id") << "not-an-id";
    std::string id = LoadOrCreateClientId(dir.path);
    EXPECT_EQ(id.size(), 36u);
    // In the text form of a UUID, index 14 is the version digit: 8 digits, a hyphen, 4 digits and
    // a hyphen come before it. Version 4 is the random kind.
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(LoadOrCreateClientId(dir.path), id);
}

TEST(HitQueue, AFullQueueDropsTheOldestAndCountsIt) {
    HitQueue q(3);
    // With room for 3, pushing 4 drops 1 and pushing 5 drops 2, which leaves 3, 4 and 5.
    for (int i = 1; i <= 5; ++i) q.Push(std::to_string(i));
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.dropped(), 2u);
    EXPECT_EQ(*q.Pop(), "3");
    EXPECT_EQ(*q.Pop(), "4");
    EXPECT_EQ(*q.Pop(), "5");
    q.Push("6");
    q.Close();
    EXPECT_EQ(q.Pop(), std::nullopt) << "a closed queue hands out nothing more";
    // A push after Close is not counted as a drop, so the counter stays at 2.
    q.Push("7");
    EXPECT_EQ(q.dropped(), 2u);
}

TEST(Analytics, ManyScreenViewsAgainstADeadEndpointAreBoundedAndCounted) {
    TempFolder dir;
    LoopbackServer silent(false);
    AnalyticsSettings s = Settings(silent.url());
    s.queueCapacity = 4;
    // Long enough that the first transfer should not time out during the loop and free the sender
    // for another hit. With 4 places, 50 views then lose 46, or 45 if one was already taken for
    // sending.
    s.timeoutMs = 2000;
    AnalyticsClient client(s, dir.path);
    for (int i = 0; i < 50; ++i) client.ScreenView("v" + std::to_string(i));
    // One hit may be in flight; the rest of the first 50 beyond the four queued ones were dropped.
    EXPECT_GE(client.dropped(), 45u);
    EXPECT_LE(client.dropped(), 46u);
}
