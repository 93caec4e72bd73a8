#pragma once
#include <string>
#include <vector>

namespace engine::platform {

// Which links the game may hand to the system: web pages and store pages, nothing else.
struct LinkPolicy {
    std::vector<std::string> storeSchemes{"market"};        // app-store links such as market://details?id=...
    std::vector<std::string> storeHosts{"play.google.com"};  // https hosts that are store pages
};

enum class LinkKind { Refused, Web, Store };

struct LinkVerdict {
    LinkKind kind = LinkKind::Refused;
    std::string reason;  // why it was refused
};

// A link passes when it is an absolute http(s) URL with a host, or a store-scheme link, written only
// with the characters a URL may hold (no spaces, quotes, backslashes or control characters).
LinkVerdict CheckLink(const std::string& url, const LinkPolicy& policy);

// The link made printable for a log line: control and non-ASCII bytes escaped, long links cut.
std::string PrintableLink(const std::string& url);

}  // namespace engine::platform
