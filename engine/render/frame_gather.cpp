/*
 * Turns the World's current state into a FrameData that can be drawn without asking the World
 * again. The camera comes first because light ranking, sprite facing and transparent sorting all
 * use its position or axes. Settings and lights follow, then mesh renderers, which split into
 * shared opaque batches and single transparent ones. Particles and lines become triangles in one
 * common vertex array, and they join the transparent meshes in a list that is sorted once
 * everything has been added.
 */
#include "engine/render/frame_data.h"

#include <algorithm>
#include <map>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {

// Only the flags, lists and count are reset. Matrices, sun values and settings keep their last
// contents, so readers must check hasCamera and hasSun before using the fields they cover.
void FrameData::Clear() {
    hasCamera = hasSun = false;
    pointLights.clear();
    opaque.clear();
    transparentBatches.clear();
    sprites.clear();
    transparent.clear();
    instanceCount = 0;
}

namespace {

// Renderers that agree on all three fields share a batch. Pointers are compared by address, which
// is enough for grouping; batches keep the order in which they were first met.
struct BatchKey {
    const Mesh* mesh;
    const Material* material;
    bool castShadows;
    bool operator<(const BatchKey& o) const {
        return std::tie(mesh, material, castShadows) < std::tie(o.mesh, o.material, o.castShadows);
    }
};

// A custom mesh on the renderer wins over its mesh kind. Custom without one falls back to the
// object's MeshFilter, and the result may be null, which the caller skips.
std::shared_ptr<const Mesh> MeshOf(const MeshRenderer& r) {
    if (r.customMesh) return r.customMesh;
    if (r.mesh == PrimitiveMesh::Custom) {
        if (auto* f = r.gameObject().GetComponent<MeshFilter>()) return f->mesh;
        return nullptr;
    }
    return PrimitiveMeshOf(r.mesh);
}

Vec4 Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// right and up are half extents, since the corners lie at p plus or minus each. The quad is stored
// as six vertices, two triangles without indices.
void AddSprite(FrameData& f, const Vec3& p, const Vec3& right, const Vec3& up, const Vec4& c) {
    const SpriteVertex a{p - right - up, {0, 0}, c}, b{p + right - up, {1, 0}, c}, d{p + right + up, {1, 1}, c},
        e{p - right + up, {0, 1}, c};
    f.sprites.insert(f.sprites.end(), {a, b, d, a, d, e});
}

}  // namespace

void GatherFrame(World& world, FrameData& f, bool postProcessing) {
    f.Clear();
    Camera* cam = Camera::main(world);
    // Any camera will do when there is no main one; with none at all the frame stays empty and
    // hasCamera stays false.
    if (!cam) cam = world.FindObjectOfType<Camera>();
    if (!cam) return;
    f.hasCamera = true;
    f.view = cam->viewMatrix();
    f.projection = cam->projectionMatrix();
    f.cameraPosition = cam->transform().position();
    f.cameraForward = cam->transform().forward();
    f.nearPlane = cam->nearClipPlane;
    f.farPlane = cam->farClipPlane;

    // Stands in when the World has no settings or they are disabled, so the copies below need no
    // null checks.
    RenderSettings defaults;
    const RenderSettings* rs = world.FindObjectOfType<RenderSettings>();
    if (!rs || !rs->enabled()) rs = &defaults;
    f.skyColor = rs->skyColor;
    f.horizonColor = rs->horizonColor;
    f.groundColor = rs->groundColor;
    f.ambientIntensity = rs->ambientIntensity;
    f.fog = rs->fog;
    f.fogMode = rs->fogMode;
    f.fogColor = rs->fogColor;
    f.fogStart = rs->fogStartDistance;
    f.fogEnd = rs->fogEndDistance;
    f.fogDensity = rs->fogDensity;

    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (!l->enabled()) continue;
        const Vec3 c(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity);
        if (l->type == LightType::Directional) {
            if (f.hasSun) continue;  // one sun; the first counts
            f.hasSun = true;
            f.sunDirection = l->transform().forward();
            f.sunColor = c;
            f.sunBounce = l->bounceIntensity;
            f.sunShadows = l->shadows != LightShadows::None;
            f.shadowStrength = l->shadowStrength;
        } else if (l->range > 0) {
            f.pointLights.push_back({l->transform().position(), l->range, c, l->bounceIntensity});
        }
    }
    // Ranks by distance to the edge of a light's reach, not to its centre. A light 10 away with
    // range 6 scores 4 and beats one 7 away with range 2, which scores 5. The order matters
    // because the list is cut to its maximum length next.
    std::sort(f.pointLights.begin(), f.pointLights.end(), [&](const PointLightData& a, const PointLightData& b) {
        return glm::length(a.position - f.cameraPosition) - a.range < glm::length(b.position - f.cameraPosition) - b.range;
    });
    if (f.pointLights.size() > size_t(FrameData::kMaxPointLights)) f.pointLights.resize(FrameData::kMaxPointLights);

    // Opaque renderers batch by mesh and material; transparent ones sort by distance.
    std::map<BatchKey, size_t> index;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        std::shared_ptr<const Mesh> mesh = MeshOf(*r);
        if (!mesh || mesh->indices.empty()) continue;
        const Material* mat = r->material.get();
        const Transform& t = r->transform();
        // Without a material the base is opaque white and the extra emission black, so the
        // renderer's own values pass through unchanged.
        Color base = mat ? mat->color() : Color::White();
        base.a *= mat ? mat->alpha() : 1;
        const Color em = mat ? mat->emission() : Color::Black();
        InstanceData inst{t.localToWorldMatrix(), Mul(r->color, base),
                          Vec4(r->emission.r + em.r, r->emission.g + em.g, r->emission.b + em.b, r->receiveShadows ? 1 : 0)};
        ++f.instanceCount;
        if (mat && mat->transparent()) {
            // Each transparent renderer gets a batch to itself, because it needs its own distance
            // for sorting. The shared pointer keeps the mesh alive, but the material is a raw
            // pointer and must outlive the frame's use.
            MeshBatch b{mesh.get(), mesh, mat, false, false, {inst}};
            f.transparentBatches.push_back(std::move(b));
            TransparentItem item;
            item.distance = glm::length(t.position() - f.cameraPosition);
            item.batch = int(f.transparentBatches.size() - 1);
            f.transparent.push_back(item);
            continue;
        }
        const BatchKey key{mesh.get(), mat, r->castShadows};
        // The current size is the index a new batch will get; an existing key keeps its old one.
        // An index stays valid when the vector grows, where a pointer might not.
        auto [it, fresh] = index.try_emplace(key, f.opaque.size());
        if (fresh) f.opaque.push_back({mesh.get(), mesh, mat, mat && mat->shader == ShaderKind::Unlit, r->castShadows, {}});
        f.opaque[it->second].instances.push_back(inst);
    }

    const Vec3 camRight = cam->transform().right(), camUp = cam->transform().up();
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        TransparentItem item;
        item.firstVertex = f.sprites.size();
        const Transform& t = ps->transform();
        const bool local = ps->simulationSpace == ParticleSpace::Local;
        const Material* mat = ps->material.get();
        const Color tint = mat ? mat->color() : Color::White();
        const float alpha = mat ? mat->alpha() : 1;
        for (const Particle& q : ps->particles()) {
            // Runs from 0 at birth to 1 at the end of life, and needs a lifetime that is not zero.
            const float life = q.age / q.lifetime;
            const Color over = ps->colorOverLifetime.Evaluate(life);
            Vec4 c = Mul(q.color, over) * Vec4(tint.r, tint.g, tint.b, tint.a * alpha);
            // The final 0.5 turns the size into a half extent. Size 0.45 with an end multiplier of
            // 0.2 at life 0.25 gives 0.45 * 0.8 * 0.5 = 0.18. The emitter's scale is not applied
            // to it.
            const float size = q.size * Lerp(1.0f, ps->endSizeMultiplier, life) * 0.5f;
            const Vec3 p = local ? t.TransformPoint(q.position) : q.position;
            if (q.oriented) {
                // The particle's own rotation is applied first, then the emitter's.
                const Quat rot = local ? t.rotation() * q.rotation : q.rotation;
                AddSprite(f, p, rot * Right() * size, rot * Forward() * size, c);  // lies flat in its x-z plane
            } else {
                AddSprite(f, p, camRight * size, camUp * size, c);
            }
        }
        item.vertexCount = f.sprites.size() - item.firstVertex;
        // The whole system sorts as one item by its emitter's position; its particles are not
        // sorted among themselves.
        item.distance = glm::length(t.position() - f.cameraPosition);
        item.softSprite = !(mat && mat->mainTexture);
        if (mat) item.texture = mat->mainTexture;
        f.transparent.push_back(item);
    }

    std::vector<LineVertex> strip;
    for (LineRenderer* lr : world.FindObjectsOfType<LineRenderer>()) {
        if (!lr->enabled()) continue;
        lr->BuildStrip(f.cameraPosition, strip);
        // Four vertices, two pairs, are the least that make one quad.
        if (strip.size() < 4) continue;
        TransparentItem item;
        item.firstVertex = f.sprites.size();
        Vec3 centre(0);
        // Steps one pair at a time, so neighbouring quads share an edge. Six vertices give quads
        // at i = 0 and i = 2.
        for (size_t i = 0; i + 3 < strip.size(); i += 2) {
            const LineVertex* v = &strip[i];
            auto sv = [](const LineVertex& l) { return SpriteVertex{l.position, l.uv, l.color.vec()}; };
            f.sprites.insert(f.sprites.end(), {sv(v[0]), sv(v[1]), sv(v[3]), sv(v[0]), sv(v[3]), sv(v[2])});
            centre += v[0].position;
        }
        item.vertexCount = f.sprites.size() - item.firstVertex;
        // Averages the first vertex of each quad; six vertices make two quads, hence 6 / 2 - 1.
        item.distance = glm::length(centre / float(strip.size() / 2 - 1) - f.cameraPosition);
        if (lr->material) item.texture = lr->material->mainTexture;
        f.transparent.push_back(item);
    }
    // Stable, so items at equal distance keep the order they were added in: meshes, then
    // particles, then lines.
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });

    f.post = postProcessing ? BlendVolumes(world.FindObjectsOfType<PostProcessVolume>()) : PostProcessSettings{};
}

}  // namespace engine
