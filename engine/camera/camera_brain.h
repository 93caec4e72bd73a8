#pragma once
// Sits on the rendering camera and shows the live virtual camera: the active one with the highest
// priority, the most recently activated on ties. A change of live camera blends position, rotation and
// lens with the default blend.
#include <vector>

#include "engine/camera/blend.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"

namespace engine {

enum class CameraUpdateMethod { FixedUpdate, LateUpdate, SmartUpdate, ManualUpdate };

class CameraBrain : public Component {
public:
    CameraUpdateMethod updateMethod = CameraUpdateMethod::LateUpdate;
    BlendDefinition defaultBlend{BlendStyle::EaseInOut, 2, {}};
    bool ignoreTimeScale = false;

    void OnEnable() override;
    void OnDisable() override;

    // Runs one update now with the frame's delta time; for the manual method.
    void ManualUpdate();
    void UpdateBrain(float dt);

    VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }
    float blendWeight() const { return blending_ ? weight_ : 1; }
    const CameraState& output() const { return output_; }

    // A timeline's shots: while set, the brain shows these cameras mixed by weight over its own live
    // camera (a total weight below 1 leaves that share to the live camera). Set again every frame.
    struct Shot {
        Ref<VirtualCamera> camera;
        float weight = 0;
    };
    void SetTimelineShots(std::vector<Shot> shots);
    // Hands control back: the brain blends from the last shot to its live camera by the default blend.
    void ReleaseTimelineShots();
    bool HasTimelineShots() const { return shotsSet_; }
    // Which phase ran the last update (for tools and tests): 0 none yet, else 1 + the method.
    int lastUpdatePhase() const { return lastPhase_; }
    int64_t updateCount() const { return updates_; }

private:
    VirtualCamera* ChooseLive() const;
    void Apply(const CameraState& s);
    float StepDt() const;
    CameraState MixShots(const CameraState& live, VirtualCamera* liveCam, float dt);

    Ref<VirtualCamera> live_;
    CameraState from_, output_;
    bool blending_ = false, hasOutput_ = false;
    float blendTime_ = 0, blendDuration_ = 0, weight_ = 1;
    BlendDefinition activeBlend_;
    int fixedHook_ = 0, lateHook_ = 0;
    int lastPhase_ = 0;
    int64_t updates_ = 0;
    std::vector<Shot> shots_;
    bool shotsSet_ = false, releaseBlend_ = false;
    CameraState ownPose_;
};

}  // namespace engine
