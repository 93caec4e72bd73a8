#pragma once
// The navigation mesh of the loaded scenes: built with Recast from the walkable static geometry
// (static, non-trigger colliders) or loaded from a baked file; path queries and the agent crowd.
// The scene manager calls BuildOrLoad when scenes change. Agents move in Phase::Timeline (order
// -100): after Update, so a destination set there is followed the same frame, and before animators,
// so they see this frame's agent velocity.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class NavMeshAgent;

struct NavMeshSettings {
    float agentRadius = 0.5f, agentHeight = 2, agentClimb = 0.4f, agentSlope = 45;
    float cellSize = 0.3f, cellHeight = 0.2f;
    float minRegionArea = 4, mergeRegionArea = 20, maxEdgeLength = 12, maxSimplificationError = 1.3f;
    int layerMask = ~0;  // layers whose colliders count as geometry
    int maxAgents = 512;
    // From content/navigation.json; false (settings untouched, error naming the file and field) on failure.
    bool Load(const std::string& path);
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
};

class NavMesh : public Service {
public:
    static constexpr int kWalkable = 0;  // area index; area masks have bit 1 << area
    static constexpr int kAllAreas = ~0;

    explicit NavMesh(World& world);
    ~NavMesh() override;
    // The world's navmesh service, made on first use with settings from $WK_CONTENT/navigation.json.
    static NavMesh& Of(World& world);

    NavMeshSettings settings;

    // From the static colliders of the loaded scenes. False (and no mesh) when nothing is walkable.
    bool Build();
    // From world-space triangles (x, y, z per vertex; three indices per triangle).
    bool BuildFrom(const std::vector<float>& verts, const std::vector<int>& tris);
    // The baked file when it is present and sound, otherwise a fresh build.
    bool BuildOrLoad(const std::string& bakedPath);
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);
    void Clear();
    bool hasMesh() const;
    float lastBuildMilliseconds() const { return buildMs_; }

    // False when either end is off the mesh; a path that ends short of `to` is Partial.
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) const;
    // The closest point on the mesh within maxDistance.
    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& onMesh) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class NavMeshAgent;
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void UpdateAgents(float dt);
    void Install(unsigned char* data, int size);

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    int hook_ = 0;
    float buildMs_ = 0;
};

}  // namespace engine
