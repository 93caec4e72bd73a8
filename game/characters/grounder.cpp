/*
 * Probes the ground under a body with downward rays and eases the body towards what they hit.
 * Grounded sums heights and normals over GroundCheckOffset, then changes only the height and, if
 * asked, the tilt.
 */
#include "game/characters/grounder.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace game {

using engine::Vec3;

bool Grounder::Grounded(engine::Transform& body, float checkDistance, float checkOffset, int mask,
                        const CharacterController*) const {
    engine::World& world = body.gameObject().world();
    auto& physics = engine::PhysicsWorld::Of(world);
    const Vec3 p = body.position();
    const float length = checkDistance + checkOffset;
    const Vec3 down(0, -1, 0);
    // At height 1 with four rays, three hitting at 0.8 and one missing, the target becomes (1 +
    // 2.4 + 1) / 5 = 0.88.
    float heightSum = p.y;
    Vec3 normalSum(0);
    bool anyHit = false;
    for (const Vec3& o : GroundCheckOffset) {
        // With checkDistance 0.2, checkOffset 0.1 and a level offset, the ray starts 0.2 above the
        // body and ends 0.1 below it.
        const Vec3 origin = Vec3(p.x, p.y + checkDistance, p.z) + body.rotation() * o;
        engine::RaycastHit hit;
        if (length > 0 &&
            physics.Raycast(origin, down, hit, length, mask, engine::QueryTriggerInteraction::Ignore)) {
            heightSum += hit.point.y;
            normalSum += hit.normal;
            anyHit = true;
        } else {
            heightSum += p.y;
        }
    }
    if (!anyHit) return false;

    const float dt = world.time().deltaTime();
    const float target = heightSum / float(GroundCheckOffset.size() + 1);
    // The exponential keeps the pace independent of frame rate; a speed of 15 at 1/60 s covers
    // about 22% of the gap.
    const float k = 1.0f - std::exp(-PositionSpeed * dt);
    body.SetPosition(Vec3(p.x, engine::Lerp(p.y, target, k), p.z));

    if (HandleRotation) {
        const Vec3 normal = normalSum / float(GroundCheckOffset.size());
        if (glm::length(normal) > 1e-6f) {
            const engine::Quat tilt = engine::FromToRotation(body.up(), glm::normalize(normal)) * body.rotation();
            body.SetRotation(engine::Slerp(body.rotation(), tilt, dt * RotationSpeed));
        }
    }
    return true;
}

}  // namespace game
