/*
 * Describes the rendering enums, gradient records, assets and components to a reflection registry,
 * each under a string name. A field entry pairs a name with a pointer to member, through which the
 * value can be reached in an object of that type; an op entry pairs a name with a method or a
 * small lambda. RegisterRenderTypes is the entry point: it runs RegisterEnums, then goes from
 * records and assets to the components that use them. Nothing is kept here between calls, as the
 * results go into the registry passed in.
 */
#include "engine/render/register.h"

#include "engine/reflect/registry.h"
#include "engine/render/demo_scene.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/material_asset.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"

namespace engine {

// Each row ties a spelling to an enumerator by hand. Renaming an enumerator in C++ leaves its
// string as it was, and a newly added one has no name here until it gets its own row.
static void RegisterEnums(reflect::Registry& r) {
    r.enumeration<PrimitiveMesh>("PrimitiveMesh", {{"Box", PrimitiveMesh::Box},
                                                   {"Sphere", PrimitiveMesh::Sphere},
                                                   {"Capsule", PrimitiveMesh::Capsule},
                                                   {"Cylinder", PrimitiveMesh::Cylinder},
                                                   {"Cone", PrimitiveMesh::Cone},
                                                   {"Plane", PrimitiveMesh::Plane},
                                                   {"Quad", PrimitiveMesh::Quad},
                                                   {"Custom", PrimitiveMesh::Custom}});
    r.enumeration<ShaderKind>("ShaderKind", {{"Lit", ShaderKind::Lit},
                                             {"Unlit", ShaderKind::Unlit},
                                             {"Transparent", ShaderKind::Transparent}});
    r.enumeration<LightType>("LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
    r.enumeration<LightShadows>("LightShadows",
                                {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    // The type of RenderSettings::fogMode, which is registered as a field further down.
    r.enumeration<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                       {"Exponential", FogMode::Exponential},
                                       {"ExponentialSquared", FogMode::ExponentialSquared}});
    // This enum and ParticleSpace are the types of ParticleSystem's shape and simulationSpace
    // fields.
    r.enumeration<ParticleShape>("ParticleShape", {{"Point", ParticleShape::Point},
                                                   {"Sphere", ParticleShape::Sphere},
                                                   {"Hemisphere", ParticleShape::Hemisphere},
                                                   {"Cone", ParticleShape::Cone},
                                                   {"Box", ParticleShape::Box},
                                                   {"Circle", ParticleShape::Circle}});
    r.enumeration<ParticleSpace>("ParticleSpace", {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
    r.enumeration<LineTextureMode>("LineTextureMode",
                                   {{"Stretch", LineTextureMode::Stretch},
                                    {"Tile", LineTextureMode::Tile},
                                    {"DistributePerSegment", LineTextureMode::DistributePerSegment},
                                    {"RepeatPerSegment", LineTextureMode::RepeatPerSegment}});
    r.enumeration<LineAlignment>("LineAlignment", {{"View", LineAlignment::View}, {"TransformZ", LineAlignment::TransformZ}});
    r.enumeration<ShadowCasting>("ShadowCasting", {{"Off", ShadowCasting::Off}, {"On", ShadowCasting::On}});
    // QualitySettings::For maps these levels to numbers. A new level needs a case there as well as
    // a row here; without the case it gets the struct defaults, which are full render scale, no
    // shadows and no multisampling.
    r.enumeration<QualityLevel>("QualityLevel",
                                {{"Low", QualityLevel::Low}, {"Medium", QualityLevel::Medium}, {"High", QualityLevel::High}});
}

// The strings are the outside names of types and fields, separate from the C++ identifiers.
// Changing a string changes what data has to call that member, while renaming the member alone
// only needs its pointer updated.
void RegisterRenderTypes(reflect::Registry& r) {
    RegisterEnums(r);
    // The two key records come first, then the gradient made of them, then the components;
    // ParticleSystem holds such a gradient in colorOverLifetime.
    r.record<GradientColorKey>("GradientColorKey").field("time", &GradientColorKey::time).field("color", &GradientColorKey::color);
    r.record<GradientAlphaKey>("GradientAlphaKey").field("time", &GradientAlphaKey::time).field("alpha", &GradientAlphaKey::alpha);
    r.record<ColorGradient>("ColorGradient")
        .field("colorKeys", &ColorGradient::colorKeys)
        .field("alphaKeys", &ColorGradient::alphaKeys);
    // A material comes with its own loader function, so no fields are listed for it, unlike the
    // profile below.
    r.asset<Material>("Material", LoadMaterial);
    // These are the same six values that PostProcessSettings::From copies. A new grading value has
    // to be added to the profile, to this list, and to the settings struct with its From and Lerp,
    // or it will not get from the asset to the frame.
    r.settings<PostProcessProfile>("PostProcessProfile")
        .field("tint", &PostProcessProfile::tint)
        .field("exposure", &PostProcessProfile::exposure)
        .field("saturation", &PostProcessProfile::saturation)
        .field("contrast", &PostProcessProfile::contrast)
        .field("vignette", &PostProcessProfile::vignette)
        .field("vignetteColor", &PostProcessProfile::vignetteColor);

    r.type<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("extraMaterials", &MeshRenderer::extraMaterials)
        .field("color", &MeshRenderer::color)
        .field("emission", &MeshRenderer::emission)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
    // Registered by name alone, with no fields or ops.
    r.type<MeshFilter>("MeshFilter");
    r.type<Light>("Light")
        .field("lightType", &Light::type)  // "type" names the component in scene files
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("bounceIntensity", &Light::bounceIntensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
    // The distances and the density are both listed whatever fogMode holds, so switching the mode
    // leaves the other values in place.
    r.type<RenderSettings>("RenderSettings")
        .field("skyColor", &RenderSettings::skyColor)
        .field("horizonColor", &RenderSettings::horizonColor)
        .field("groundColor", &RenderSettings::groundColor)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("fog", &RenderSettings::fog)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("fogDensity", &RenderSettings::fogDensity);
    // The profile is a shared pointer, so several volumes can refer to one profile and still
    // differ in weight and priority. BlendVolumes skips a volume whose profile is null or whose
    // weight is not above 0.
    r.type<PostProcessVolume>("PostProcessVolume")
        .field("profile", &PostProcessVolume::profile)
        .field("weight", &PostProcessVolume::weight)
        .field("priority", &PostProcessVolume::priority);
    // Only the public tuning values are listed. The live particles, cycle time and emission carry
    // are private running state and have no entry. Stop goes through a lambda because a pointer to
    // member does not carry the default argument; called this way clear is false, so living
    // particles play out. Clear drops the living particles but does not stop emission, so calling
    // both gives the effect of Stop(true). Emit is overloaded, and its lambda picks the version
    // that takes a count; the one taking EmitParams has no op.
    r.type<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("randomness", &ParticleSystem::randomness)
        .field("startColor", &ParticleSystem::startColor)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("drag", &ParticleSystem::drag)
        .field("shape", &ParticleSystem::shape)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("material", &ParticleSystem::material)
        .op("Play", &ParticleSystem::Play)
        .opFn("Stop", [](ParticleSystem& p) { p.Stop(); })
        .op("Clear", &ParticleSystem::Clear)
        .opFn<int>("Emit", [](ParticleSystem& p, int n) { p.Emit(n); });
    // Shadow casting goes by shadowCastingMode here but by castShadows on MeshRenderer, so the two
    // components do not share that field name.
    r.type<LineRenderer>("LineRenderer")
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("colorGradient", &LineRenderer::colorGradient)
        .field("material", &LineRenderer::material)
        .field("textureMode", &LineRenderer::textureMode)
        .field("alignment", &LineRenderer::alignment)
        .field("shadowCastingMode", &LineRenderer::shadowCastingMode)
        .field("receiveShadows", &LineRenderer::receiveShadows);
    // Besides its volume field this exposes two ops, bound straight to the methods, so they need
    // no lambda.
    r.type<RenderDemoSwitch>("RenderDemoSwitch")
        .field("volume", &RenderDemoSwitch::volume)
        .op("TogglePostProcessing", &RenderDemoSwitch::TogglePostProcessing)
        .op("NextQuality", &RenderDemoSwitch::NextQuality);
}

}  // namespace engine
