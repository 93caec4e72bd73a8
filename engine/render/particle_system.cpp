/*
 * Emits particles from a shape and moves them until their lifetime runs out. Update passes the
 * frame time to Simulate, which first ages and moves the live particles and then, while playing,
 * emits new ones through Emit and Spawn. New particles therefore start at age zero and first move
 * in the next step. The cycle time, the emission carry and the burst flag last from step to step,
 * and Play resets them only when starting from a stop.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime()); }

void ParticleSystem::Play() {
    if (!playing_) {
        cycleTime_ = 0;
        emitCarry_ = 0;
        burstDone_ = false;
    }
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    // Without clear, live particles keep moving and ageing in Simulate; only emission ends.
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) Spawn(&params);
}

void ParticleSystem::Spawn(const EmitParams* p) {
    // At the cap the new particle is dropped and no old one makes room for it.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Random& rnd = world().random();
    // A randomness of 0.2 scales a value by a factor between 0.8 and 1.2.
    auto vary = [&](float v) { return v * (1 + randomness * rnd.Range(-1.0f, 1.0f)); };

    // a point and a direction in the emitter's local frame
    Vec3 pos(0), dir(0, 0, 1);
    const float angle = rnd.Range(0.0f, 6.2831853f);
    switch (shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // Drawing z evenly spreads directions evenly over the sphere's surface, and the cube
            // root below fills its volume evenly instead of crowding the centre.
            const float z = rnd.Range(shape == ParticleShape::Sphere ? -1.0f : 0.0f, 1.0f);
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(r * std::cos(angle), r * std::sin(angle), z);
            pos = dir * shapeRadius * std::cbrt(rnd.Value());
            break;
        }
        case ParticleShape::Cone: {
            // The tilt grows with k, so particles at the centre go straight ahead and those at the
            // rim lean out by shapeAngle. The clamp keeps the tangent finite.
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            const float k = std::sqrt(rnd.Value());
            pos = Vec3(std::cos(angle), std::sin(angle), 0) * shapeRadius * k;
            dir = Normalized(Vec3(std::cos(angle) * spread * k, std::sin(angle) * spread * k, 1));
            break;
        }
        case ParticleShape::Box:
            pos = Vec3(rnd.Range(-0.5f, 0.5f), rnd.Range(-0.5f, 0.5f), rnd.Range(-0.5f, 0.5f)) * shapeBoxSize;
            break;
        case ParticleShape::Circle:
            dir = Vec3(std::cos(angle), std::sin(angle), 0);
            pos = dir * shapeRadius * std::sqrt(rnd.Value());
            break;
    }

    Particle q;
    q.lifetime = std::max(0.01f, p && p->applyStartLifetime ? p->startLifetime : vary(startLifetime));
    q.size = p && p->applyStartSize ? p->startSize : vary(startSize);
    q.color = p && p->applyStartColor ? p->startColor : startColor;
    const Vec3 localVel = dir * vary(startSpeed);
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        q.position = t.TransformPoint(pos);
        q.velocity = t.rotation() * localVel;
    } else {
        q.position = pos;
        q.velocity = localVel;
    }
    // Overrides replace the finished values and are not transformed, so they must already be in
    // the simulation space.
    if (p && p->applyPosition) q.position = p->position;
    if (p && p->applyVelocity) q.velocity = p->velocity;
    if (p && p->applyRotation3D) {
        q.rotation = Euler(p->rotation3D);
        q.oriented = true;
    }
    particles_.push_back(q);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // With a drag of 2 and a step of 0.1 s, 0.8 of the speed is kept. The clamp stops a long step
    // from reversing the motion.
    const float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
    for (Particle& q : particles_) {
        q.age += dt;
        q.velocity = (q.velocity + gravity * dt) * keep;
        q.position += q.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& q) { return q.age >= q.lifetime; });

    if (!playing_) return;
    const float before = cycleTime_;
    cycleTime_ += dt;
    if (!burstDone_) {
        Emit(burstCount);
        burstDone_ = true;
    }
    if (!looping && before >= duration) {
        // a one-shot emitter reads as playing until its last particle is gone
        if (particles_.empty()) playing_ = false;
        return;
    }
    // A one-shot's last step counts only up to the duration: with 1 s, 0.95 s already gone and a
    // step of 0.1 s, it emits for 0.05 s.
    const float emitTime = looping ? dt : std::min(dt, duration - before);
    // Fractions carry over, so low rates still emit at high frame rates: 10 per second at 0.016 s
    // adds 0.16 a step, and the seventh step reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += std::max(0.0f, rateOverTime) * emitTime;
    const int n = int(emitCarry_);
    emitCarry_ -= float(n);
    Emit(n);
    if (looping && cycleTime_ >= duration && duration > 0) {
        // The remainder is kept so cycles do not drift: 2.1 s into a 2 s cycle becomes 0.1 s. The
        // burst repeats once here, even if a step spans several cycles.
        cycleTime_ = std::fmod(cycleTime_, duration);
        if (burstCount > 0) Emit(burstCount);
    }
}

}  // namespace engine
