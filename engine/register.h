#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine {

// The engine's registration list: every engine component and asset type, with fields and operations.
void RegisterEngineTypes(reflect::Registry& registry);

}  // namespace engine
