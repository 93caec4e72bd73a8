/*
 * Turns collision triangles into a Detour navmesh, stores and restores it as a baked file, and
 * answers path and nearest-point queries on it. Build gathers triangles for BuildFrom, which runs
 * the Recast stages; BuildFrom and Load both hand a finished Detour buffer to Install, which
 * replaces the mesh, query and crowd together. An agent's slot_ has meaning only in the current
 * crowd, so it goes back to -1 wherever that crowd is dropped. Queries return false until a mesh
 * is installed.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_internal.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'W', 'K', 'N', 'A', 'V', 'M', 'S', 'H'};
// Load refuses any other number, so raise it whenever the header or the stored data changes shape.
constexpr uint32_t kBakeVersion = 1;

// Xors in each byte, then multiplies, wrapping at 64 bits. Save stores the result and Load
// recomputes it, so a change here makes existing baked files fail to load.
uint64_t Fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Frees a Recast object when the scope ends, so the early returns in BuildFrom need no cleanup.
// Never copy one: both copies would free the same object.
template <class T>
struct RcPtr {
    T* p;
    void (*free)(T*);
    ~RcPtr() {
        if (p) free(p);
    }
    T& operator*() { return *p; }
};

}  // namespace

bool NavMeshSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error(Str("Navigation settings: cannot read ", path));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns exceptions off; a syntax error gives a discarded value, tested next.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(Str("Navigation settings: ", path, ": not a JSON object"));
        return false;
    }
    // Values go into a copy that replaces *this only after every check has passed, so an error
    // halfway changes nothing.
    NavMeshSettings s = *this;
    struct F {
        const char* name;
        float* v;
        float min;
    } floats[] = {{"agentRadius", &s.agentRadius, 0.01f},    {"agentHeight", &s.agentHeight, 0.1f},
                  {"agentClimb", &s.agentClimb, 0},          {"agentSlope", &s.agentSlope, 0},
                  {"cellSize", &s.cellSize, 0.01f},          {"cellHeight", &s.cellHeight, 0.01f},
                  {"minRegionArea", &s.minRegionArea, 0},    {"mergeRegionArea", &s.mergeRegionArea, 0},
                  {"maxEdgeLength", &s.maxEdgeLength, 0},    {"maxSimplificationError", &s.maxSimplificationError, 0}};
    for (auto& f : floats) {
        // A missing key keeps the value it had. A present one below its minimum, such as an
        // agentRadius of 0.005 against 0.01, fails the whole load.
        if (!j.contains(f.name)) continue;
        if (!j[f.name].is_number() || j[f.name].get<float>() < f.min) {
            Log::Error(Str("Navigation settings: ", path, ": ", f.name, " must be a number of at least ", f.min));
            return false;
        }
        *f.v = j[f.name].get<float>();
    }
    if (j.contains("maxAgents")) {
        // 64.0 is refused too, because the parser stores it as a float.
        if (!j["maxAgents"].is_number_integer() || j["maxAgents"].get<int>() < 1) {
            Log::Error(Str("Navigation settings: ", path, ": maxAgents must be a positive integer"));
            return false;
        }
        s.maxAgents = j["maxAgents"].get<int>();
    }
    if (j.contains("excludeLayers")) {
        if (!j["excludeLayers"].is_array()) {
            Log::Error(Str("Navigation settings: ", path, ": excludeLayers must be an array of layer names"));
            return false;
        }
        // The list replaces the former mask instead of adding to it; an empty array includes all
        // layers again.
        s.layerMask = ~0;
        for (auto& n : j["excludeLayers"]) {
            const int l = n.is_string() ? Layers::Default().NameToLayer(n.get<std::string>()) : -1;
            if (l < 0) {
                Log::Error(Str("Navigation settings: ", path, ": excludeLayers: unknown layer ", n.dump()));
                return false;
            }
            // Layer 3, for example, clears the bit with value 8.
            s.layerMask &= ~(1 << l);
        }
    }
    *this = s;
    return true;
}

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    hook_ = world.AddHook(Phase::Timeline, -100, [this] { UpdateAgents(world_.time().deltaTime()); });
}

NavMesh::~NavMesh() {
    // The hook's lambda holds this, so it must be gone before the object is.
    world_.RemoveHook(hook_);
    for (auto* a : agents_) a->slot_ = -1;
}

NavMesh& NavMesh::Of(World& world) {
    if (auto* n = world.Get<NavMesh>()) return *n;
    auto& n = world.Emplace<NavMesh>(world);
    const char* dir = std::getenv("WK_CONTENT");
    const std::string path = std::string(dir && *dir ? dir : "content") + "/navigation.json";
    // Load would log an error for a missing file; testing first lets a project without one run
    // quietly on the defaults.
    if (std::ifstream(path).good()) n.settings.Load(path);
    return n;
}

bool NavMesh::hasMesh() const { return impl_->mesh != nullptr; }

void NavMesh::Clear() {
    // The agents stay listed in agents_, from which Install adds them to the next crowd.
    for (auto* a : agents_) a->slot_ = -1;
    impl_->Reset();
}

bool NavMesh::Build() {
    std::vector<float> verts;
    std::vector<int> tris;
    for (Collider* c : world_.FindObjectsOfType<Collider>()) {
        // Triggers do not block, and colliders attached to a rigidbody can move, so neither
        // belongs in a fixed mesh.
        if (c->isTrigger || !c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
        if (!(settings.layerMask & (1 << c->gameObject().layer()))) continue;
        c->AppendTriangles(verts, tris);
    }
    return BuildFrom(verts, tris);
}

bool NavMesh::BuildFrom(const std::vector<float>& verts, const std::vector<int>& tris) {
    const auto t0 = std::chrono::steady_clock::now();
    // The old mesh goes first, so a build that fails below leaves no mesh rather than an outdated
    // one.
    Clear();
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    if (nv == 0 || nt == 0) {
        Log::Warning("NavMesh: no walkable geometry; agents stay where they are");
        return false;
    }
    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast counts in whole cells. Height and radius round up and climb rounds down, so the agent
    // is never taken as smaller or more able than set. With the defaults, radius 0.5 / 0.3 gives 2
    // cells and climb 0.4 / 0.2 gives 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings are side lengths in cells, squared into areas: 4 becomes 16 cells and 20
    // becomes 400.
    cfg.minRegionArea = int(s.minRegionArea * s.minRegionArea);
    cfg.mergeRegionArea = int(s.mergeRegionArea * s.mergeRegionArea);
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RcPtr<rcHeightfield> hf{rcAllocHeightfield(), rcFreeHeightField};
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Error("NavMesh: out of memory for the height field");
        return false;
    }
    // Must start at zero, Recast's unwalkable area: the marking call only writes to triangles that
    // face up within the slope limit.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb)) {
        Log::Error("NavMesh: rasterising failed");
        return false;
    }
    // This filter can make spans walkable, such as a low kerb within the climb height, while the
    // next two only remove walkability. It runs first so that its additions are tested as well.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    RcPtr<rcCompactHeightfield> chf{rcAllocCompactHeightfield(), rcFreeCompactHeightfield};
    // The order matters: erosion pulls the area back from walls by the agent radius, and the
    // regions are grown from the distance field. The first failure skips the rest.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Log::Error("NavMesh: building regions failed");
        return false;
    }
    RcPtr<rcContourSet> cset{rcAllocContourSet(), rcFreeContourSet};
    RcPtr<rcPolyMesh> pm{rcAllocPolyMesh(), rcFreePolyMesh};
    RcPtr<rcPolyMeshDetail> dm{rcAllocPolyMeshDetail(), rcFreePolyMeshDetail};
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) ||
        !rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm)) {
        Log::Error("NavMesh: building polygons failed");
        return false;
    }
    if (pm.p->npolys == 0) {
        Log::Warning("NavMesh: nothing walkable in the geometry");
        return false;
    }
    // Detour indexes vertices with 16 bits and would refuse this many; checking here allows a
    // message that names the remedy.
    if (pm.p->nverts >= 0xffff) {
        Log::Error("NavMesh: too many vertices for one mesh; raise cellSize");
        return false;
    }
    // Gives each polygon the flag bit of its area, which the query filters test. Recast's walkable
    // area becomes kWalkable, 0, so its flag is 1 << 0 = 1; a polygon with no flag would never
    // pass a filter.
    for (int i = 0; i < pm.p->npolys; ++i) {
        if (pm.p->areas[i] == RC_WALKABLE_AREA) pm.p->areas[i] = kWalkable;
        pm.p->flags[i] = uint16_t(1u << pm.p->areas[i]);
    }
    dtNavMeshCreateParams p{};
    p.verts = pm.p->verts;
    p.vertCount = pm.p->nverts;
    p.polys = pm.p->polys;
    p.polyAreas = pm.p->areas;
    p.polyFlags = pm.p->flags;
    p.polyCount = pm.p->npolys;
    p.nvp = pm.p->nvp;
    p.detailMeshes = dm.p->meshes;
    p.detailVerts = dm.p->verts;
    p.detailVertsCount = dm.p->nverts;
    p.detailTris = dm.p->tris;
    p.detailTriCount = dm.p->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    std::memcpy(p.bmin, pm.p->bmin, sizeof(p.bmin));
    std::memcpy(p.bmax, pm.p->bmax, sizeof(p.bmax));
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies everything into one new buffer, so the Recast objects may be freed on return. Install
    // takes that buffer over.
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Error("NavMesh: creating the Detour data failed");
        return false;
    }
    Install(data, size);
    buildMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return hasMesh();
}

// Takes ownership of Detour data; then the query, the crowd, and the agents back on the mesh.
void NavMesh::Install(unsigned char* data, int size) {
    Impl& im = *impl_;
    im.Reset();
    // Copied before init, because Detour writes its polygon links into the buffer it is given.
    im.blob.assign(data, data + size);
    im.mesh = dtAllocNavMesh();
    if (dtStatusFailed(im.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        // The mesh owns the buffer only once init succeeds, so a refused one is freed here.
        dtFree(data);
        im.Reset();
        Log::Error("NavMesh: Detour refused the mesh data");
        return;
    }
    im.query = dtAllocNavMeshQuery();
    // The number caps the search nodes; a search that runs out ends with a partial path.
    im.query->init(im.mesh, 4096);
    im.crowd = dtAllocCrowd();
    // The crowd sizes its neighbour grid by the largest radius, so one agent of 1.2 among others
    // of 0.5 makes it 1.2.
    float maxRadius = settings.agentRadius;
    for (auto* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    im.crowd->init(settings.maxAgents, maxRadius, im.mesh);
    for (auto* a : agents_) {
        a->slot_ = -1;
        AddAgent(*a);
    }
}

bool NavMesh::Save(const std::string& path) const {
    if (impl_->blob.empty()) {
        Log::Error(Str("NavMesh: nothing to save to ", path));
        return false;
    }
    // All writing goes to a temporary file, and the target is touched only by the rename, after
    // the inner scope has closed the stream. The header takes 8 + 4 + 4 + 8 = 24 bytes, in the
    // machine's byte order, and Load must read it in the same sequence.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const uint32_t version = kBakeVersion, size = uint32_t(impl_->blob.size());
        const uint64_t sum = Fnv1a(impl_->blob.data(), impl_->blob.size());
        out.write(kMagic, sizeof(kMagic));
        out.write(reinterpret_cast<const char*>(&version), 4);
        out.write(reinterpret_cast<const char*>(&size), 4);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(impl_->blob.data()), std::streamsize(size));
        if (!out) {
            Log::Error(Str("NavMesh: cannot write ", tmp));
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error(Str("NavMesh: cannot replace ", path));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool NavMesh::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file is no error and is not logged. The current mesh stays until Install.
    if (!in) return false;
    char magic[8];
    uint32_t version = 0, size = 0;
    uint64_t sum = 0;
    in.read(magic, 8);
    in.read(reinterpret_cast<char*>(&version), 4);
    in.read(reinterpret_cast<char*>(&size), 4);
    in.read(reinterpret_cast<char*>(&sum), 8);
    // The size is limited to 256 MiB before it is used, so a damaged header cannot demand a huge
    // allocation.
    if (!in || std::memcmp(magic, kMagic, 8) != 0 || version != kBakeVersion || size == 0 || size > (256u << 20)) {
        Log::Error(Str("NavMesh: ", path, " is not a baked navmesh of this version"));
        return false;
    }
    std::vector<unsigned char> blob(size);
    in.read(reinterpret_cast<char*>(blob.data()), size);
    if (!in || Fnv1a(blob.data(), blob.size()) != sum) {
        Log::Error(Str("NavMesh: ", path, " is truncated or corrupt"));
        return false;
    }
    // Detour will release this buffer with dtFree, so it has to come from dtAlloc.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(size), DT_ALLOC_PERM));
    std::memcpy(data, blob.data(), size);
    Install(data, int(size));
    return hasMesh();
}

bool NavMesh::BuildOrLoad(const std::string& bakedPath) {
    // An intact file is used without comparing it with the geometry or settings, so bake again
    // after changing either.
    if (!bakedPath.empty() && std::ifstream(bakedPath).good() && Load(bakedPath)) return true;
    return Build();
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::Invalid;
    const Impl& im = *impl_;
    if (!im.query) return false;
    dtQueryFilter filter;
    // Polygon flags have 16 bits; kAllAreas becomes 0xffff.
    filter.setIncludeFlags(uint16_t(areaMask & 0xffff));
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    // Each end snaps to the nearest polygon within 2 units sideways and 4 up or down. A ref left
    // at 0 means none was found.
    im.query->findNearestPoly(&from.x, kNavExtents, &filter, &startRef, startPt);
    im.query->findNearestPoly(&to.x, kNavExtents, &filter, &endRef, endPt);
    if (!startRef || !endRef) return false;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus st = im.query->findPath(startRef, endRef, startPt, endPt, &filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // This also catches a route of more than 512 polygons, which is cut off before endRef.
    bool partial = (st & DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    // Moves the end onto the last polygon reached, so the corners do not aim beyond the route.
    if (partial) im.query->closestPointOnPoly(polys[npolys - 1], endPt, endPt, nullptr);
    constexpr int kMaxCorners = 256;
    float straight[kMaxCorners * 3];
    int ncorners = 0;
    im.query->findStraightPath(startPt, endPt, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

bool NavMesh::SamplePosition(const Vec3& p, float maxDistance, Vec3& onMesh) const {
    if (!impl_->query) return false;
    dtQueryFilter filter;
    // The search volume is a box, whose corners lie farther away than maxDistance, hence the test
    // at the end. With maxDistance 1, a point off by 0.9 in x and z is found but is 1.27 away, so
    // the result is false, with onMesh already written.
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float pt[3];
    impl_->query->findNearestPoly(&p.x, ext, &filter, &ref, pt);
    if (!ref) return false;
    onMesh = Vec3(pt[0], pt[1], pt[2]);
    return glm::distance(onMesh, p) <= maxDistance;
}

}  // namespace engine
