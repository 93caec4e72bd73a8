/*
 * Publishes the physics types to the reflection registry and teaches it to read constraint flags
 * from JSON. RegisterPhysicsTypes ties the names used in authored data to C++ members, so changing
 * one of these strings breaks data that uses it, while renaming a member does not. The FieldCodec
 * specialisation serves the constraints field of Rigidbody and resolves its names through
 * ReadEnum.
 */
#include "engine/physics/register.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"

namespace engine::reflect {

// Constraints are authored as one name ("FreezeRotation") or a list of names (["FreezePositionY", "FreezeRotation"]).
template <>
struct FieldCodec<RigidbodyConstraints> {
    // Writes out only after the whole value has been read, so a bad name leaves the old
    // constraints in place. An array replaces them and doesn't add to them, and an empty array
    // gives 0, which is kFreezeNone.
    static void Read(RigidbodyConstraints& out, const Json& j, ReadContext& ctx) {
        if (j.is_array()) {
            int bits = 0;
            for (size_t i = 0; i < j.size(); ++i) {
                // The index goes on the context's path, such as [1] for the second entry, while
                // that entry is read.
                std::string part = "[";
                part += std::to_string(i);
                part += ']';
                PathScope p(ctx, part);
                int v = 0;
                if (!ReadEnum(v, typeid(RigidbodyConstraints), j[i], ctx)) return;
                // ["FreezePositionY", "FreezeRotationX"] gives 4 | 16 = 20. Repeating a name
                // changes nothing.
                bits |= v;
            }
            out = RigidbodyConstraints(bits);
            return;
        }
        // A single name can still stand for several bits: FreezeRotation is 16 + 32 + 64 = 112.
        int v = 0;
        if (ReadEnum(v, typeid(RigidbodyConstraints), j, ctx)) out = RigidbodyConstraints(v);
    }
    static std::string Kind() { return EnumKind(typeid(RigidbodyConstraints)) + " flags"; }
};

}  // namespace engine::reflect

namespace engine {

void RegisterPhysicsTypes(reflect::Registry& r) {
    r.enumeration<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                           {"Acceleration", ForceMode::Acceleration},
                                           {"Impulse", ForceMode::Impulse},
                                           {"VelocityChange", ForceMode::VelocityChange}});
    // The combined names are listed beside the single bits so that authored data can use them
    // directly; FreezeAll is 14 + 112 = 126.
    r.enumeration<RigidbodyConstraints>("RigidbodyConstraints", {{"None", kFreezeNone},
                                                                 {"FreezePositionX", kFreezePositionX},
                                                                 {"FreezePositionY", kFreezePositionY},
                                                                 {"FreezePositionZ", kFreezePositionZ},
                                                                 {"FreezeRotationX", kFreezeRotationX},
                                                                 {"FreezeRotationY", kFreezeRotationY},
                                                                 {"FreezeRotationZ", kFreezeRotationZ},
                                                                 {"FreezePosition", kFreezePosition},
                                                                 {"FreezeRotation", kFreezeRotation},
                                                                 {"FreezeAll", kFreezeAll}});
    // The shapes below name Collider as their base, so the shared fields and operations are listed
    // once here.
    r.type<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .op("SetTrigger", &Collider::SetTrigger)
        .op("Refresh", &Collider::Refresh);
    r.type<BoxCollider, Collider>("BoxCollider").field("size", &BoxCollider::size);
    r.type<SphereCollider, Collider>("SphereCollider").field("radius", &SphereCollider::radius);
    r.type<CapsuleCollider, Collider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
    r.type<MeshCollider, Collider>("MeshCollider");
    // These are the plain authored fields. Velocity and pose sit behind methods that depend on
    // whether a Bullet body exists, so they are not listed as fields.
    r.type<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .op("SetKinematic", &Rigidbody::SetKinematic)
        .op("SetConstraints", &Rigidbody::SetConstraints)
        .op("WakeUp", &Rigidbody::WakeUp);
    // A record and not a type, because wheels are plain values held in VehicleController's list.
    r.record<WheelSettings>("WheelSettings")
        .field("position", &WheelSettings::position)
        .field("radius", &WheelSettings::radius)
        .field("steer", &WheelSettings::steer)
        .field("drive", &WheelSettings::drive);
    // Edits take effect at different times: motorForce, brakeForce and maxSteerAngle are read in
    // each FixedUpdate, but the wheel list, suspension, frictionSlip and rollInfluence are read
    // when the vehicle is built and need a rebuild to count.
    r.type<VehicleController>("VehicleController")
        .field("wheels", &VehicleController::wheels)
        .field("motorForce", &VehicleController::motorForce)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("suspensionCompression", &VehicleController::suspensionCompression)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("control", &VehicleController::control)
        .field("engineOn", &VehicleController::engineOn)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("StopEngine", &VehicleController::StopEngine)
        .op("SetControl", &VehicleController::SetControl);
    // The camera stays where it is while target is empty.
    r.type<VehicleCamera>("VehicleCamera")
        .field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("positionDamping", &VehicleCamera::positionDamping)
        .field("rotationDamping", &VehicleCamera::rotationDamping)
        .op("SetTarget", &VehicleCamera::SetTarget);
}

}  // namespace engine
