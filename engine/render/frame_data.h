#pragma once
// One frame's drawing work, gathered from the World without touching GL: batches of instances by
// mesh and material, lights, sky and fog, transparent items in back-to-front order. Internal.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"
#include "engine/render/post_process.h"
#include "engine/render/render_settings.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Mesh;
class Material;
class World;

struct InstanceData {
    Mat4 model;
    Vec4 color;
    Vec4 emission;  // w: 1 receives shadows, 0 not
};

struct MeshBatch {
    const Mesh* mesh = nullptr;
    std::shared_ptr<const Mesh> keepAlive;
    const Material* material = nullptr;
    bool unlit = false;
    bool castShadows = true;
    std::vector<InstanceData> instances;
};

struct PointLightData {
    Vec3 position;
    float range;
    Vec3 color;  // times intensity
    float bounce;
};

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

// A transparent draw: a mesh batch, or a stream of sprite triangles (particles, lines).
struct TransparentItem {
    float distance = 0;
    int batch = -1;  // index into FrameData::transparentBatches
    size_t firstVertex = 0, vertexCount = 0;  // into FrameData::sprites
    bool softSprite = false;  // round particle sprite when there is no texture
    std::shared_ptr<const Image2D> texture;
};

struct FrameData {
    bool hasCamera = false;
    Mat4 view{1}, projection{1};
    Vec3 cameraPosition{0}, cameraForward{0, 0, 1};
    float nearPlane = 0.3f, farPlane = 1000;

    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Vec3 sunColor{1};
    float sunBounce = 1;
    bool sunShadows = false;
    float shadowStrength = 0.8f;

    std::vector<PointLightData> pointLights;  // nearest first, at most kMaxPointLights
    static constexpr int kMaxPointLights = 8;

    Color skyColor, horizonColor, groundColor;
    float ambientIntensity = 1;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparentBatches;
    std::vector<SpriteVertex> sprites;
    std::vector<TransparentItem> transparent;  // back to front

    PostProcessSettings post;
    size_t instanceCount = 0;

    void Clear();
};

// Fills frame from the World as the camera sees it; aspect is the target's width over height.
void GatherFrame(World& world, FrameData& frame, bool postProcessing);

}  // namespace engine
