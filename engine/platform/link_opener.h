#pragma once
#include <string>

namespace engine::platform {

// Hands a checked link to something that shows it. Returns an empty string on success, else why not.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual std::string Open(const std::string& url) = 0;
};

// Starts the desktop's opener (xdg-open) with the link as its one argument: no shell, no interpolation.
// The child is reaped in the background.
class SystemLinkOpener : public LinkOpener {
public:
    explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    std::string Open(const std::string& url) override;

private:
    std::string program_;
};

}  // namespace engine::platform
