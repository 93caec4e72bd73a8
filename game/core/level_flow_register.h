#pragma once
// The level-flow types: scene facade, environment loading and fading, guide path, counters, timer,
// tutorial check and the authors' checklist.
namespace engine::reflect {
class Registry;
}

namespace game {

void RegisterLevelFlowTypes(engine::reflect::Registry& r);

}  // namespace game
