#pragma once
// A short camera shake: each GenerateImpulse starts a decaying wobble that every camera brain of the
// World adds to its output.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

struct ImpulseEnvelope {
    float attackTime = 0.02f;
    float sustainTime = 0.1f;
    float decayTime = 0.35f;
    float duration() const { return attackTime + sustainTime + decayTime; }
    // 0..1 strength at t seconds after the start.
    float At(float t) const;
};

class ImpulseSource : public Component {
public:
    float amplitudeGain = 1;
    float frequencyGain = 1;
    Vec3 defaultVelocity{0, -0.25f, 0};  // direction and size of the shake, in metres
    ImpulseEnvelope envelope;

    void GenerateImpulse() { GenerateImpulseWithVelocity(defaultVelocity); }
    void GenerateImpulseWithForce(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }
    void GenerateImpulseWithVelocity(const Vec3& velocity);
};

// The shakes running in a World.
class ImpulseChannel : public Service {
public:
    struct Event {
        double start;
        Vec3 velocity;
        float frequency;
        ImpulseEnvelope envelope;
    };
    static ImpulseChannel& Of(World& world);
    void Add(const Event& e) { events_.push_back(e); }
    // Position offset (metres) and roll/pitch/yaw wobble (degrees) at time now; forgets finished events.
    void Sample(double now, Vec3& positionOffset, Vec3& rotationDegrees);
    bool empty() const { return events_.empty(); }

private:
    std::vector<Event> events_;
};

}  // namespace engine
