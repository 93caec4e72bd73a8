/*
 * Feeds look input to the orbit cameras and turns a pivot that follows the player. Init gathers
 * the references and detaches the pivot; after that each tick of the physics-step list reads the
 * mouse axes, moves the pivot to the player and rotates it within pitch limits. Drive mode
 * switches the car camera and realigns the view behind the player. While Controller is empty or
 * control is locked, the ticks only zero the input.
 */
#include "game/presentation/camera_manager.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/orbit_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/vehicle.h"
#include "game/characters/controller_input_manager.h"
#include "game/core/as_methods.h"
#include "game/core/game_manager.h"

namespace game {

using engine::Quat;
using engine::Vec3;

void CameraManager::Awake() {
    RegisterSingleton(this);
    // The queued route and the direct call in Start exclude each other, so Init is not run by
    // both.
    if (InitFromGameManager) GameManager::AddInit(world(), BoundCallback::Bind<&CameraManager::Init>(this));
}

void CameraManager::OnEnable() { AddUpdate(); }
void CameraManager::OnDisable() { RemoveUpdate(); }

void CameraManager::Start() {
    if (!InitFromGameManager) Init();
}

void CameraManager::AddUpdate() {
    GameManager::AddFixedTick(world(), BoundCallback::Bind<&CameraManager::TickUpdate>(this));
}

void CameraManager::RemoveUpdate() {
    GameManager::RemoveFixedTick(world(), BoundCallback::Bind<&CameraManager::TickUpdate>(this));
}

void CameraManager::TickUpdate() { CameraInputCheck(); }

void CameraManager::Init() {
    gameManager = GameManager::Instance(world());
    if (auto* brain = CameraBrain.get()) camera = brain->GetComponent<engine::Camera>();
    for (auto& cam : MainCamera) {
        if (!cam) continue;
        // With the axis names cleared, the axes are left to the values SetCamerasValue writes.
        cam->headingAxis.inputAxisName.clear();
        cam->verticalAxis.inputAxisName.clear();
    }
    if (auto* gm = gameManager.get())
        if (auto* player = gm->Player.get()) Controller = player->GetComponent<ControllerInputManager>();
    if (auto* pivot = FollowTarget.get()) {
        m_PivotTargetRot = pivot->localRotation();
        // The offset must be read before detaching: without a parent, the local position becomes
        // the world position.
        FollowTargetOffset = pivot->localPosition();
        pivot->SetParent(nullptr, true);
    }
}

void CameraManager::SetCamerasValue(float xValue, float yValue) {
    for (auto& cam : MainCamera) {
        if (!cam) continue;
        cam->verticalAxis.inputAxisValue = yValue;
        cam->headingAxis.inputAxisValue = xValue;
    }
}

float CameraManager::LimitPitch(float p) {
    // Euler angles here run from 0 to 360, so looking up past level appears as a value just under
    // 360. The allowed band is 340 to 360 and 0 to 40: 300 becomes 340, 60 becomes 40, and 350 is
    // kept.
    if (p > 180 && p < 340) return 340;
    if (p > 40 && p < 180) return 40;
    return p;
}

float CameraManager::SignedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    // Folds the remainder into the range above -180 up to 180: 270 becomes -90, and -190 becomes
    // 170.
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

void CameraManager::CameraInputCheck() {
    auto* controller = Controller.get();
    // Without a player to follow the rig holds still, as when control is locked.
    if (!controller || !controller->CanControl) {
        // Zeroes are written rather than skipped, or the cameras would keep the last input and go
        // on turning.
        SetCamerasValue(0, 0);
        x = 0;
        y = 0;
        return;
    }
    auto* input = world().Get<engine::Input>();
    x = input ? input->GetAxis("Mouse X") : 0.0f;
    y = input ? input->GetAxis("Mouse Y") : 0.0f;
    SetCamerasValue(x, y);

    engine::Transform* pivot = FollowTarget.get();
    if (!pivot) return;
    // The offset is added in world axes, so it does not swing round when the player turns.
    pivot->SetPosition(controller->transform().position() + FollowTargetOffset);

    m_LookAngle = x * m_TurnSpeed;
    m_TiltAngle = -(y * m_TurnSpeed);
    m_PivotTargetRot = engine::Euler(m_TiltAngle, m_LookAngle, 0);
    // Multiplying on the right applies this tick's turn about the pivot's own axes.
    Quat next = pivot->rotation() * m_PivotTargetRot;
    // A smoothing of zero or less applies the whole turn at once.
    if (m_TurnSmoothing > 0)
        next = engine::Slerp(pivot->rotation(), next, m_TurnSmoothing * world().time().deltaTime());
    pivot->SetRotation(next);

    const Vec3 e = pivot->localEulerAngles();
    // Combining tilt and turn about local axes builds up roll, so roll is reset to 0 on each tick.
    pivot->SetLocalEulerAngles(Vec3(LimitPitch(e.x), e.y, 0));
}

void CameraManager::CameraResetBack() {
    engine::Transform* player = nullptr;
    if (auto* c = Controller.get()) player = &c->transform();
    // Falls back to the game manager's player, so a reset also works while Controller is empty.
    if (!player)
        if (auto* gm = GameManager::Instance(world()))
            if (auto* p = gm->Player.get()) player = &p->transform();
    if (!player) return;
    if (auto* pivot = FollowTarget.get()) ASMethods::LookAt(player->position() + player->forward(), *pivot);
    // The heading is given as a signed angle: a player yaw of 350 is stored as -10.
    const float yaw = SignedAngle(player->localEulerAngles().y);
    for (auto& cam : MainCamera)
        if (cam) cam->headingAxis.value = yaw;
}

void CameraManager::ChangeToDriveMode(bool isDrive) {
    if (auto* brain = CameraBrain.get()) {
        // Clears any local offset left on the brain, putting it back at its parent's origin and
        // orientation.
        brain->transform().SetLocalPosition(Vec3(0));
        brain->transform().SetLocalRotation(engine::Identity());
    }
    if (auto* car = CarCamera.get()) car->gameObject().SetActive(isDrive);
    // The reset goes through the registered instance, which need not be this object if the scene
    // holds a second manager.
    if (auto* instance = Instance(world())) instance->CameraResetBack();
}

void CameraManager::BlendModeChange(const engine::BlendDefinition& Blend) {
    if (auto* brain = CameraBrain.get()) brain->defaultBlend = Blend;
}

void CameraManager::ChangeCameraUpdateMode(engine::CameraUpdateMethod m_UpdateMethod) {
    if (auto* brain = CameraBrain.get()) brain->updateMethod = m_UpdateMethod;
}

void CameraManager::Shake() {
    if (auto* s = DefaultCameraShaker.get()) s->GenerateImpulse();
}

}  // namespace game
