#pragma once
// One drivable vehicle of the gameplay scene: its physics controller and the ride action the player
// plays to get on.
#include "engine/core/ref.h"

namespace engine {
class VehicleController;
}

namespace game {

class ActionTrigger;

struct ZooCar {
    engine::Ref<engine::VehicleController> Car;
    engine::Ref<ActionTrigger> Act;
};

}  // namespace game
