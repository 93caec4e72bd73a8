/*
 * Sums a World's running shakes into one camera offset. Sources add events stamped with the
 * current time to the shared channel, and sampling drops the finished ones and adds up the rest,
 * so overlapping shakes build on each other.
 */
#include "engine/camera/impulse_source.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

float ImpulseEnvelope::At(float t) const {
    if (t < 0) return 0;
    if (t < attackTime) return attackTime > 0 ? t / attackTime : 1;
    t -= attackTime;
    if (t < sustainTime) return 1;
    t -= sustainTime;
    if (t < decayTime) {
        // Squaring makes the shake fall quickly and then fade out: halfway through the decay the
        // strength is 0.25.
        const float k = 1 - t / decayTime;
        return k * k;
    }
    return 0;
}

void ImpulseSource::GenerateImpulseWithVelocity(const Vec3& velocity) {
    // The event holds its own envelope and scaled velocity, so later edits to the source do not
    // change a running shake.
    ImpulseChannel::Of(world()).Add({world().time().time(), velocity * amplitudeGain, frequencyGain, envelope});
}

ImpulseChannel& ImpulseChannel::Of(World& world) {
    if (auto* c = world.Get<ImpulseChannel>()) return *c;
    return world.Emplace<ImpulseChannel>();
}

void ImpulseChannel::Sample(double now, Vec3& pos, Vec3& rot) {
    pos = Vec3(0);
    rot = Vec3(0);
    std::erase_if(events_, [&](const Event& e) { return now - e.start > e.envelope.duration(); });
    for (const Event& e : events_) {
        const float t = float(now - e.start);
        const float env = e.envelope.At(t);
        const float w = 6.2831853f * 11.0f * e.frequency;
        // three incommensurate wobbles so the shake does not read as a single sine
        const float a = std::sin(w * t), b = std::sin(w * 1.37f * t + 1.1f), c = std::sin(w * 0.71f * t + 2.3f);
        pos += e.velocity * (env * a) + Vec3(e.velocity.y, e.velocity.x, 0) * (0.5f * env * b);
        const float size = glm::length(e.velocity);
        // Rotation scales with the velocity's length: at full strength a 0.25 shake turns each
        // axis by at most 0.5 degrees.
        rot += Vec3(b, c, a) * (size * env * 2.0f);
    }
}

}  // namespace engine
