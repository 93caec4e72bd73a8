#pragma once
#include <string>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/trace/trace.h"

namespace app {

// Adds the platform services (preferences, device, ads, banners, dialog, analytics) to the world as the
// options say, and tells the trace what each of them does. False (logged) when settings are broken.
bool InstallPlatform(engine::World& world, const Options& options, const std::string& contentRoot,
                     engine::Trace& trace);

}  // namespace app
