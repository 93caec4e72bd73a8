#pragma once
#include <string>

#include "engine/core/world.h"
#include "engine/platform/listeners.h"

namespace engine::platform {

struct NotificationEvent {
    std::string title, body;
    float delaySeconds = 0;
};

// Local notifications: desktops have none to schedule, so a request is logged and traced, nothing more.
class LocalNotifications : public Service {
public:
    void Schedule(const std::string& title, const std::string& body, float delaySeconds);
    void CancelAll();
    int AddListener(Listeners<NotificationEvent>::Fn fn) { return listeners_.Add(std::move(fn)); }

private:
    Listeners<NotificationEvent> listeners_;
};

}  // namespace engine::platform
