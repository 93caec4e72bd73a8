/*
 * Describes the camera module's enums, value records and component types to a reflection registry
 * under text names. It works from the inside out: enums and small records come first, then the
 * components whose fields are built from them. Each entry pairs a string with a member pointer, so
 * the compiler checks the member but not the spelling of the name. Nothing is kept here between
 * calls; the results go into the registry passed in and into the default set of track kinds.
 */
#include "engine/camera/register.h"

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_shot_track.h"
#include "engine/camera/chase_camera.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/orbit_camera.h"
#include "engine/reflect/registry.h"

namespace engine {

void RegisterCameraTypes(reflect::Registry& r) {
    // The track kinds do not belong to r, so a call for a second registry may find the kind
    // already there; the lookup keeps it from being added twice.
    if (auto& kinds = TrackKinds::Default(); !kinds.Find("CameraShot")) AddCameraShotTrackKind(kinds);
    // The strings are separate from the enumerators: renaming an enumerator in C++ leaves the text
    // name as it was until it is changed here too.
    r.enumeration<BlendStyle>("BlendStyle", {{"Cut", BlendStyle::Cut},
                                             {"EaseInOut", BlendStyle::EaseInOut},
                                             {"EaseIn", BlendStyle::EaseIn},
                                             {"EaseOut", BlendStyle::EaseOut},
                                             {"HardIn", BlendStyle::HardIn},
                                             {"HardOut", BlendStyle::HardOut},
                                             {"Linear", BlendStyle::Linear},
                                             {"Custom", BlendStyle::Custom}});
    r.enumeration<CameraUpdateMethod>("CameraUpdateMethod", {{"FixedUpdate", CameraUpdateMethod::FixedUpdate},
                                                             {"LateUpdate", CameraUpdateMethod::LateUpdate},
                                                             {"SmartUpdate", CameraUpdateMethod::SmartUpdate},
                                                             {"ManualUpdate", CameraUpdateMethod::ManualUpdate}});
    r.record<BlendCurveKey>("BlendCurveKey").field("time", &BlendCurveKey::time).field("value", &BlendCurveKey::value);
    r.record<BlendCurve>("BlendCurve").field("keys", &BlendCurve::keys);
    r.record<BlendDefinition>("BlendDefinition")
        .field("style", &BlendDefinition::style)
        .field("time", &BlendDefinition::time)
        .field("customCurve", &BlendDefinition::customCurve);
    r.record<LensSettings>("LensSettings")
        .field("fieldOfView", &LensSettings::fieldOfView)
        .field("nearClipPlane", &LensSettings::nearClipPlane)
        .field("farClipPlane", &LensSettings::farClipPlane);
    // With an input axis name set and an Input service present, OrbitCamera overwrites
    // inputAxisValue on each update, so a value written to that field lasts only for an unnamed
    // axis.
    r.record<AxisState>("AxisState")
        .field("inputAxisName", &AxisState::inputAxisName)
        .field("inputAxisValue", &AxisState::inputAxisValue)
        .field("value", &AxisState::value)
        .field("maxSpeed", &AxisState::maxSpeed)
        .field("minValue", &AxisState::minValue)
        .field("maxValue", &AxisState::maxValue)
        .field("wrap", &AxisState::wrap);
    r.record<OrbitRing>("OrbitRing").field("height", &OrbitRing::height).field("radius", &OrbitRing::radius);
    r.record<ImpulseEnvelope>("ImpulseEnvelope")
        .field("attackTime", &ImpulseEnvelope::attackTime)
        .field("sustainTime", &ImpulseEnvelope::sustainTime)
        .field("decayTime", &ImpulseEnvelope::decayTime);

    // Camera carries its lens values as fields of its own, while VirtualCamera groups the same
    // three in a LensSettings.
    r.type<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth);
    // Only the settings are listed. The activation stamp, the live flag and the last state belong
    // to the running camera and are left out. An operation named here can be given by name to
    // Component::Invoke.
    r.type<VirtualCamera>("VirtualCamera")
        .field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace)
        .field("damping", &VirtualCamera::damping)
        .field("lens", &VirtualCamera::lens)
        .op("Prioritize", &VirtualCamera::Prioritize);
    // The second template argument names the C++ base, so only what OrbitCamera adds is listed. Of
    // the base fields, its update does not use followOffset and offsetInTargetSpace, since the
    // rings supply the offset.
    r.type<OrbitCamera, VirtualCamera>("OrbitCamera")
        .field("headingAxis", &OrbitCamera::headingAxis)
        .field("verticalAxis", &OrbitCamera::verticalAxis)
        .field("topRig", &OrbitCamera::topRig)
        .field("middleRig", &OrbitCamera::middleRig)
        .field("bottomRig", &OrbitCamera::bottomRig);
    r.type<ChaseCamera, VirtualCamera>("ChaseCamera")
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("headingDamping", &ChaseCamera::headingDamping);
    // "ManualUpdate" is used twice in this function: above as a CameraUpdateMethod value, here as
    // an operation that calls the method.
    r.type<CameraBrain>("CameraBrain")
        .field("updateMethod", &CameraBrain::updateMethod)
        .field("defaultBlend", &CameraBrain::defaultBlend)
        .field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
        .op("ManualUpdate", &CameraBrain::ManualUpdate);
    r.type<ImpulseSource>("ImpulseSource")
        .field("amplitudeGain", &ImpulseSource::amplitudeGain)
        .field("frequencyGain", &ImpulseSource::frequencyGain)
        .field("defaultVelocity", &ImpulseSource::defaultVelocity)
        .field("envelope", &ImpulseSource::envelope)
        .op("GenerateImpulse", &ImpulseSource::GenerateImpulse)
        .op("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

}  // namespace engine
