/*
 * Judges a link by its text alone, with no network access. CheckLink first tests length,
 * characters and percent escapes over the whole string, then splits off the scheme, and only then
 * looks at the host or the store schemes, so the later steps can rely on plain URL characters.
 * PrintableLink is independent of that check and takes any bytes, which lets a refused link be
 * logged too.
 */
#include "engine/platform/link_policy.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine::platform {

static constexpr size_t kMaxLink = 2048;

static bool UrlChar(unsigned char c) {
    // strchr also finds the terminating zero of its list, so without the test of c a NUL byte
    // inside the string would pass.
    return std::isalnum(c) || (c && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c));
}

static std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

LinkVerdict CheckLink(const std::string& url, const LinkPolicy& policy) {
    auto refuse = [](std::string why) { return LinkVerdict{LinkKind::Refused, std::move(why)}; };
    if (url.empty()) return refuse("empty link");
    if (url.size() > kMaxLink) return refuse("link longer than " + std::to_string(kMaxLink) + " characters");
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (!UrlChar(c)) return refuse("character not allowed in a link at position " + std::to_string(i));
        // The length test comes first so that both digits exist before they are read: in "a:%4"
        // the sign is at 2 and 2 + 2 >= 4 refuses it, while "a:%41" has size 5 and goes on to the
        // digit tests.
        if (c == '%' && (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(url[i + 2]))))
            return refuse("bad percent escape at position " + std::to_string(i));
    }
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return refuse("no scheme");
    const std::string scheme = Lower(url.substr(0, colon));
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return refuse("malformed scheme");
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.rfind("//", 0) != 0) return refuse("web link without a host");
        const std::string authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        // What precedes the last '@' is user information, not the host: "//me@Shop:443/a" gives
        // the authority "me@Shop:443", then "shop:443", and without the port "shop". The store
        // comparison must see only that last form.
        const std::string host = Lower(authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1));
        const std::string hostOnly = host.substr(0, host.find(':'));
        if (hostOnly.empty()) return refuse("web link without a host");
        for (auto& h : policy.storeHosts)
            if (Lower(h) == hostOnly) return {LinkKind::Store, {}};
        return {LinkKind::Web, {}};
    }
    for (auto& s : policy.storeSchemes)
        if (Lower(s) == scheme) {
            if (rest.empty()) return refuse("store link without a page");
            return {LinkKind::Store, {}};
        }
    return refuse("scheme \"" + scheme + "\" is not a web or store link");
}

std::string PrintableLink(const std::string& url) {
    std::string out;
    for (unsigned char c : url.substr(0, 200)) {
        // The backslash is escaped as well, so a literal "\x0a" in the link cannot be mistaken for
        // an escaped newline byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace engine::platform
