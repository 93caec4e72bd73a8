#pragma once
// Walks its object along the navmesh towards a destination, in the crowd of its NavMesh.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;  // the transform sits this far above the mesh
    bool autoBraking = true;
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    // False when the destination is off the mesh or the agent is not on it.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    void ResetPath();
    void SetStopped(bool on) { isStopped = on; }
    // Places the agent at once (clearing its path); false when the point is off the mesh.
    bool Warp(const Vec3& position);

    bool pathPending() const;
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path to the destination; 0 without a path.
    float remainingDistance() const;
    Vec3 velocity() const;
    Vec3 nextPosition() const;  // on the mesh, whether or not the transform follows
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    int slot_ = -1;           // crowd index
    bool wantsPath_ = false;  // a destination is set
    Vec3 destination_{0};
    uint64_t targetRef_ = 0;
};

}  // namespace engine
