/*
 * Moves NavMeshAgent components with a Detour crowd. NavMesh keeps the list of enabled agents, and
 * slot_ links each to its crowd entry, with -1 meaning not placed. UpdateAgents pushes settings
 * and speed limits into the crowd, steps it, then copies positions and headings back to the
 * transforms. SetDestination, ResetPath and Warp change the crowd target or placement between
 * steps, and the status getters read the crowd agent directly.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_internal.h"

namespace engine {

namespace {

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = std::max(0.01f, a.acceleration);
    p.maxSpeed = std::max(0.0f, maxSpeed);
    // Both ranges scale with the agent: a radius of 0.5 gives 6 and 15.
    p.collisionQueryRange = a.radius * 12;
    p.pathOptimizationRange = a.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 0;
    return p;
}

}  // namespace

void NavMeshAgent::OnEnable() { NavMesh::Of(world()).AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (auto* n = world().Get<NavMesh>()) n->RemoveAgent(*this);
}

// Can be called again for an agent already listed. An agent stays in the list with slot_ -1 when
// there is no crowd yet or no polygon nearby, and a later call can place it.
void NavMesh::AddAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    if (a.slot_ >= 0 || !impl_->crowd) return;
    const Vec3 pos = a.transform().position() - Vec3(0, a.baseOffset, 0);
    dtPolyRef ref = 0;
    float pt[3];
    dtQueryFilter filter;
    impl_->query->findNearestPoly(&pos.x, kNavExtents, &filter, &ref, pt);
    if (!ref) return;  // off the mesh: not placed until warped onto it
    const dtCrowdAgentParams params = ParamsOf(a, a.speed);
    a.slot_ = impl_->crowd->addAgent(pt, &params);
    // SetDestination remembers its target even when the agent has no slot, so a destination given
    // early is requested here.
    if (a.slot_ >= 0 && a.wantsPath_) a.SetDestination(a.destination_);
}

void NavMesh::RemoveAgent(NavMeshAgent& a) {
    std::erase(agents_, &a);
    if (a.slot_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.slot_);
    a.slot_ = -1;
}

void NavMesh::UpdateAgents(float dt) {
    dtCrowd* crowd = impl_->crowd;
    if (!crowd || dt <= 0 || agents_.empty()) return;
    for (auto* a : agents_) {
        if (a->slot_ < 0) continue;
        float limit = a->isStopped ? 0.0f : a->speed;
        // brake so as to come to rest at the stopping distance
        if (a->wantsPath_ && a->autoBraking && a->pathStatus() != NavMeshPathStatus::Invalid) {
            const float left = a->remainingDistance() - a->stoppingDistance;
            // From v * v = 2 * a * d: with acceleration 8 and 0.25 left the limit is 2, and it
            // falls to 0 at the stopping distance.
            limit = left <= 0 ? 0.0f : std::min(limit, std::sqrt(2 * a->acceleration * left));
        }
        const dtCrowdAgentParams p = ParamsOf(*a, limit);
        crowd->updateAgentParameters(a->slot_, &p);
    }
    crowd->update(dt, nullptr);
    // A copy, so an agent added to or removed from the list during the loop does not invalidate
    // the iteration.
    for (auto* a : std::vector<NavMeshAgent*>(agents_)) {
        if (a->slot_ < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a->slot_);
        const Vec3 pos(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]);
        const Vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        Transform& t = a->transform();
        if (a->updateRotation) {
            // Only the horizontal part sets the heading, so slopes do not tilt the agent, and at a
            // speed of 0.1 or less it keeps its rotation instead of turning on jitter.
            const Vec3 flat(vel.x, 0, vel.z);
            if (glm::length(flat) > 0.1f)
                t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), a->angularSpeed * dt));
        }
        if (a->updatePosition) t.SetPosition(pos);
    }
}

// Returns false without a slot, yet keeps the wish for AddAgent; for a placed agent, a target with
// no polygon nearby drops the wish instead. True means the request was accepted, not that a path
// exists yet.
bool NavMeshAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    wantsPath_ = true;
    auto* n = world().Get<NavMesh>();
    if (!n || slot_ < 0) return false;
    auto& im = n->impl();
    dtPolyRef ref = 0;
    float pt[3];
    dtQueryFilter filter;
    im.query->findNearestPoly(&target.x, kNavExtents, &filter, &ref, pt);
    if (!ref) {
        wantsPath_ = false;
        targetRef_ = 0;
        return false;
    }
    targetRef_ = ref;
    return im.crowd->requestMoveTarget(slot_, ref, pt);
}

void NavMeshAgent::ResetPath() {
    wantsPath_ = false;
    targetRef_ = 0;
    if (auto* n = world().Get<NavMesh>(); n && slot_ >= 0) n->impl().crowd->resetMoveTarget(slot_);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    auto& n = NavMesh::Of(world());
    if (!n.hasMesh()) return false;
    Vec3 onMesh;
    if (!n.SamplePosition(position - Vec3(0, baseOffset, 0), 2, onMesh)) return false;
    if (slot_ >= 0) n.impl().crowd->removeAgent(slot_);
    // These resets must precede AddAgent: a live slot_ would make it return early, and wantsPath_
    // would make it request the old destination again.
    slot_ = -1;
    wantsPath_ = false;
    targetRef_ = 0;
    transform().SetPosition(onMesh + Vec3(0, baseOffset, 0));
    n.AddAgent(*this);
    return slot_ >= 0;
}

static const dtCrowdAgent* AgentOf(const NavMeshAgent& a, int slot) {
    auto* n = a.world().Get<NavMesh>();
    if (!n || slot < 0 || !n->impl().crowd) return nullptr;
    return n->impl().crowd->getAgent(slot);
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    if (!ag || !wantsPath_) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    return ag && wantsPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    if (!ag || !wantsPath_ || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::Invalid;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavMeshPathStatus::Complete;  // pending
    // The corridor ends at the polygon the search reached; if that is not the requested one, the
    // path leads only part of the way to the target.
    return ag->corridor.getLastPoly() == targetRef_ ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
}

// 0 also means no valid path, so it does not prove arrival by itself. For example, at (0,0,0) with
// one corner at (3,0,0) and the target at (3,0,4), the result is 3 + 4 = 7.
float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    if (!ag || !wantsPath_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    float d = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::distance(at, c);
        at = c;
    }
    // corners stop short of the end on long paths; the rest counts as a straight line
    const float* end = ag->corridor.getTarget();
    d += glm::distance(at, Vec3(end[0], end[1], end[2]));
    return d;
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

Vec3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    return ag ? Vec3(ag->npos[0], ag->npos[1] + baseOffset, ag->npos[2]) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = AgentOf(*this, slot_);
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace engine
