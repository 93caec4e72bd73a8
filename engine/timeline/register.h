#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine {
// Timeline assets, the Director and the built-in track kinds.
void RegisterTimelineTypes(reflect::Registry& r);
}  // namespace engine
