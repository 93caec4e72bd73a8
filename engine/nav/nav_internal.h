#pragma once
// Detour objects behind NavMesh; shared by the nav sources only.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh.h"

namespace engine {

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<unsigned char> blob;  // the Detour data as built, for Save
    ~Impl() { Reset(); }
    void Reset() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        blob.clear();
    }
};

inline const float kNavExtents[3] = {2, 4, 2};

}  // namespace engine
