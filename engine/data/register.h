#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine::data {

// Asset kinds of authored data itself (prefabs).
void RegisterDataTypes(reflect::Registry& registry);

}  // namespace engine::data
