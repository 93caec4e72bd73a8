#pragma once
// A particle emitter: spawns particles at a rate (and on request) from a shape; each lives, moves under
// gravity, and fades its colour and size over its life. Simulates with the game clock; draws as
// camera-facing quads (or flat on their own rotation when emitted with one).
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/color_gradient.h"

namespace engine {

class Material;

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSpace { Local, World };

// One particle's overrides for Emit(params); unset values come from the emitter.
struct EmitParams {
    bool applyPosition = false;
    Vec3 position{0};  // in the simulation space
    bool applyRotation3D = false;
    Vec3 rotation3D{0};  // Euler degrees: the particle lies flat on this rotation instead of facing the camera
    bool applyVelocity = false;
    Vec3 velocity{0};
    bool applyStartSize = false;
    float startSize = 0;
    bool applyStartLifetime = false;
    float startLifetime = 0;
    bool applyStartColor = false;
    Color startColor;
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Quat rotation = Identity();
    bool oriented = false;
    float age = 0, lifetime = 1, size = 1;
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.5f;
    float startSpeed = 2;
    float startSize = 0.25f;
    float randomness = 0.3f;  // share by which lifetime, speed and size vary per particle
    Color startColor = Color::White();
    ColorGradient colorOverLifetime;  // multiplied in; empty keys change nothing
    float endSizeMultiplier = 1;      // size at the end of life, relative to the start
    float gravityModifier = 0;        // times the world's 9.81 m/s² downwards
    float drag = 0;                   // share of speed lost per second
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.2f;
    float shapeAngle = 20;  // cone half angle, degrees
    Vec3 shapeBoxSize{1, 1, 1};
    float rateOverTime = 10;  // particles per second while playing
    int burstCount = 0;       // emitted at the start of every cycle
    int maxParticles = 500;
    ParticleSpace simulationSpace = ParticleSpace::World;
    std::shared_ptr<Material> material;  // null: soft round sprites, alpha blended

    void Awake() override;
    void Update() override;

    void Play();
    // Stops emitting; particles alive keep going until they die. clear removes them at once.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    void Emit(const EmitParams& params, int count = 1);
    // Advances the simulation by dt seconds (Update calls it with the frame's delta time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && (looping || cycleTime_ < duration); }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return cycleTime_; }

private:
    void Spawn(const EmitParams* params);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    bool burstDone_ = false;
};

}  // namespace engine
