#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine {
// Models, clips, controllers, animators, state behaviours and IK solvers.
void RegisterAnimTypes(reflect::Registry& r);
}  // namespace engine
