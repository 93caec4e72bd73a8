#pragma once
// The gameplay camera rig: turns drags into pivot rotations and orbit-camera inputs, keeps the pivot on
// the player, re-aims behind the player, switches drive mode and exposes the brain's blend and update.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"
#include "game/core/update_optimizer.h"

namespace engine {
class Camera;
class CameraBrain;
class ImpulseSource;
class OrbitCamera;
class VehicleCamera;
struct BlendDefinition;
enum class CameraUpdateMethod;
}  // namespace engine

namespace game {

class ControllerInputManager;
class GameManager;

class CameraManager : public engine::Component, public SceneSingleton<CameraManager>, public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    engine::Ref<engine::CameraBrain> CameraBrain;
    engine::Ref<engine::Transform> FollowTarget;
    engine::Vec3 FollowTargetOffset{0};
    engine::Ref<engine::VehicleCamera> CarCamera;
    std::vector<engine::Ref<engine::OrbitCamera>> MainCamera;
    engine::Ref<engine::ImpulseSource> DefaultCameraShaker;
    float m_TurnSpeed = 1.5f;
    float m_TurnSmoothing = 0;
    float m_LookAngle = 0;
    float m_TiltAngle = 0;
    engine::Quat m_PivotTargetRot{1, 0, 0, 0};
    engine::Ref<engine::Camera> camera;
    engine::Ref<GameManager> gameManager;
    engine::Ref<ControllerInputManager> Controller;
    float x = 0;
    float y = 0;

    // Searching accessor.
    static CameraManager* Instance(engine::World& w) { return Search(w); }

    void Init();
    // Joins the per-physics-step list of the dispatch (not the per-frame one).
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void CameraInputCheck();
    void SetCamerasValue(float x, float y);
    void CameraResetBack();
    void ChangeToDriveMode(bool isDrive);
    void BlendModeChange(const engine::BlendDefinition& Blend);
    void ChangeCameraUpdateMode(engine::CameraUpdateMethod m_UpdateMethod);
    void Shake();
    // Kept for authored event lists; they do nothing.
    void CameraRotateTo(float) {}
    void CameraReset() {}

    // The pitch rule of the pivot: (180, 340) goes to 340, (40, 180) to 40, the rest stays.
    static float LimitPitch(float p);
    // 0..360 to (-180, 180].
    static float SignedAngle(float degrees);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace game
