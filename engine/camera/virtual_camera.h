#pragma once
// A shot the camera brain can show: where to stand, where to look and which lens. The brain shows the
// active one with the highest priority; the most recently activated wins a tie.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

struct LensSettings {
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

// What a virtual camera wants this frame; the brain blends two of these.
struct CameraState {
    Vec3 position{0};
    Quat rotation = Identity();
    LensSettings lens;
};

CameraState BlendStates(const CameraState& from, const CameraState& to, float weight);

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vec3 followOffset{0, 2, -5};
    bool offsetInTargetSpace = false;  // turn the offset with the follow target's heading
    float damping = 0;                 // seconds to close most of the gap to the wanted position; 0 snaps
    LensSettings lens;

    void OnEnable() override;
    void OnDisable() override;

    // Advances the shot by dt and returns where it stands; also moves this object there.
    // dt < 0 means "jump": no damping (the first frame live).
    virtual CameraState UpdateState(float dt);
    const CameraState& state() const { return state_; }
    uint64_t activationStamp() const { return activationStamp_; }
    bool isLive() const { return live_; }
    // Re-stamps the camera as the most recently activated (a raised priority wins ties).
    void Prioritize();

protected:
    Vec3 DampTowards(const Vec3& current, const Vec3& wanted, float dt) const;
    CameraState AimAt(const Vec3& position, float dt);

    CameraState state_;
    bool hasState_ = false;

private:
    friend class CameraBrain;
    uint64_t activationStamp_ = 0;
    bool live_ = false;
};

// Every enabled virtual camera of a World, kept by the cameras themselves.
class VirtualCameraList : public Service {
public:
    static VirtualCameraList& Of(World& world);
    std::vector<VirtualCamera*> cameras;
    uint64_t nextStamp = 1;
};

}  // namespace engine
