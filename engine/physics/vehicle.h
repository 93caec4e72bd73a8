#pragma once
// A car on Bullet's raycast vehicle: the Rigidbody on the same object is the chassis, wheels are
// suspension rays. While `control` is on and the engine runs, "Vertical" drives (pulling back while
// rolling forward brakes), "Horizontal" steers and the "Jump" button holds the hand brake.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Rigidbody;
struct VehicleState;

struct WheelSettings {
    Vec3 position{0};  // suspension top in the chassis' local space
    float radius = 0.35f;
    bool steer = false;
    bool drive = true;
};

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;
    std::vector<WheelSettings> wheels;  // empty: four wheels at the corners of the chassis colliders
    float motorForce = 4000;   // newtons per driven wheel at full throttle
    float brakeForce = 200;    // per wheel at full brake
    float maxSteerAngle = 30;  // degrees
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30;
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    float frictionSlip = 2.0f;
    float rollInfluence = 0.1f;
    int groundMask = ~0;
    bool control = false;  // read the input axes
    bool engineOn = true;

    // What drives the car this step; written from input while under control, or by code.
    float throttle = 0;  // -1..1
    float steer = 0;     // -1..1
    float brake = 0;     // 0..1

    void StartEngine() { engineOn = true; }
    void StopEngine() { engineOn = false; }
    void SetControl(bool on) { control = on; }
    float speed() const;  // forward, m/s
    int wheelsOnGround() const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Build();
    void Release();
    std::unique_ptr<VehicleState> state_;
};

// Follows a target from behind and above with smoothing. Rendering comes with the camera.
class VehicleCamera : public Component {
public:
    Ref<Transform> target;
    float distance = 6;
    float height = 2.5f;
    float lookHeight = 1;
    float positionDamping = 5;  // per second
    float rotationDamping = 5;
    void SetTarget(Transform* t) { target = t; }
    void LateUpdate() override;
};

}  // namespace engine
