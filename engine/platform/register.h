#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine::platform {

// The platform's authored settings: device, ads, analytics, promotion items.
void RegisterPlatformTypes(reflect::Registry& r);

}  // namespace engine::platform
