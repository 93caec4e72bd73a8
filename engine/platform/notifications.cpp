/*
 * Keeps no pending requests and starts no timer: Schedule logs and calls its listeners
 * immediately, whatever the delay, so there is nothing for CancelAll to undo.
 */
#include "engine/platform/notifications.h"

#include "engine/core/log.h"

namespace engine::platform {

void LocalNotifications::Schedule(const std::string& title, const std::string& body, float delaySeconds) {
    Log::Info(Str("local notification not scheduled (none on this platform): \"", title, "\" in ", delaySeconds, " s"));
    listeners_.Call(NotificationEvent{title, body, delaySeconds});
}

void LocalNotifications::CancelAll() { Log::Info("local notifications: nothing to cancel on this platform"); }

}  // namespace engine::platform
