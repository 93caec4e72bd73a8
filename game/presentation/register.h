#pragma once
namespace engine::reflect {
class Registry;
}

namespace game {

// The camera rig and the interpolation helpers.
void RegisterPresentationTypes(engine::reflect::Registry& r);

}  // namespace game
