#pragma once
// Ground probe settings shared by many characters; it keeps no per-character state.
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/asset.h"

namespace engine {
class Transform;
}

namespace game {

class CharacterController;

class Grounder : public engine::Asset {
public:
    bool HandleRotation = false;
    float PositionSpeed = 15;
    float RotationSpeed = 3;
    std::vector<engine::Vec3> GroundCheckOffset;
    bool Debuging = false;

    // Casts one ray down per offset; glues the body towards the averaged height (its own height counts once,
    // plus once per miss) and, with HandleRotation, tilts it to the averaged normal. False when nothing hit;
    // the body is then left alone.
    bool Grounded(engine::Transform& body, float checkDistance, float checkOffset, int mask,
                  const CharacterController* caller) const;
};

}  // namespace game
