/*
 * Asks the nav mesh for a route, lifts its corners and draws them with a line object that is
 * rebuilt for each route. The entry points check their ends, call DrawRoute, and on success start
 * the fade; FindPath may also start a guide that redraws the route while it runs. The routines
 * share corners, pathLine and the material. canFindPath keeps FindPath closed from a successful
 * draw until a fade has finished.
 */
#include "game/presentation/path_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/presentation/path_markers.h"

namespace game {

namespace {
constexpr const char* kAlpha = "_Alpha";
constexpr float kFadeStep = 0.05f;
}  // namespace

void PathManager::InitPath() {
    auto* go = world().CreateGameObject("PathLine", gameObject().scene());
    auto* line = go->AddComponent<engine::LineRenderer>();
    pathLine = engine::Ref<engine::LineRenderer>(line);
    line->material = pathMaterial;
    line->textureMode = textreMode;
    line->alignment = engine::LineAlignment::TransformZ;
    // lying flat: the ribbon spreads across the object's forward axis, which now points up
    go->transform().SetEulerAngles({90, 0, 0});
    line->receiveShadows = false;
    line->shadowCastingMode = engine::ShadowCasting::Off;
    pathTrail = engine::Ref<engine::ParticleSystem>(
        followObject ? followObject->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr);
}

// Must run before InitPath, which overwrites pathLine and would otherwise leave the old line
// object in the scene with nothing pointing to it.
void PathManager::DeletePath() {
    if (pathLine) world().DestroyImmediate(&pathLine->gameObject());
    pathLine = {};
}

bool PathManager::DrawRoute(engine::Transform& source, engine::Transform& destination) {
    DeletePath();
    InitPath();
    path = engine::NavMeshPath{};
    auto& nav = engine::NavMesh::Of(world());
    if (nav.CalculatePath(source.position(), destination.position(), engine::NavMesh::kAllAreas, path) &&
        path.status != engine::NavMeshPathStatus::Invalid && !path.corners.empty()) {
        corners = path.corners;
        // Raises the copy and leaves path.corners as the query gave them, so repeated draws start
        // from ground height and the offset does not add up.
        for (auto& c : corners) c.y += pathOffset;
    } else if (corners.empty()) {
        return false;  // nothing to reuse: an empty line
    }
    // a failed query keeps the last route, whose corners are raised already
    pathLine->startWidth = pathLine->endWidth = pathWidth;
    pathLine->SetPositions(corners);
    return true;
}

void PathManager::AssignPath(engine::Transform* source, engine::Transform* destination) {
    if (!source || !destination) {
        engine::Log::Error("PathManager.AssignPath: a route needs both ends");
        return;
    }
    if (DrawRoute(*source, *destination)) StartRoutine(ChangePathAlpha());
}

void PathManager::AssignPath() {
    if (!m_PlayerNode || !m_TargetNode) {
        engine::Log::Error("PathManager.AssignPath: m_PlayerNode and m_TargetNode must both be set");
        return;
    }
    if (!DrawRoute(*m_PlayerNode, *m_TargetNode)) return;
    StartRoutine(ChangePathAlpha());
    // Cleared only after a route was drawn, so a failed attempt can be repeated at once;
    // ChangePathAlpha sets it again after the fade.
    canFindPath = false;
    if (pathTrail) pathTrail->Play();
}

void PathManager::FindPath() {
    if (!canFindPath) return;
    auto* player = world().FindWithTag("Player");
    if (!player) {
        engine::Log::Error("No Player TAG Found");
        return;
    }
    pathtargets.clear();
    for (auto* t : world().FindObjectsOfType<PathTarget>()) pathtargets.emplace_back(t);
    if (pathtargets.empty()) {
        engine::Log::Error("No Path Found");
        return;
    }
    // FollowObject redraws from this node each frame, so it has to be stored before that routine
    // starts. Both use the first target found and ignore the others.
    m_PlayerNode = engine::Ref<engine::Transform>(&player->transform());
    if (!DrawRoute(player->transform(), pathtargets.front()->transform())) return;
    StartRoutine(ChangePathAlpha());
    if (hasFollowTrail && followObject) StartRoutine(FollowObject());
    canFindPath = false;
    if (pathTrail) pathTrail->Play();
}

// The alpha sits on the material and not on the line, so a fade carries on while FollowObject
// replaces the line object.
void PathManager::SetAlpha(float a) {
    if (pathMaterial) pathMaterial->SetFloat(kAlpha, a);
}

engine::Routine PathManager::ChangePathAlpha() {
    SetAlpha(pathAlpha);
    co_await engine::Seconds(pathTime);
    // counted steps, so rounding cannot add or drop one
    for (int i = 0;; ++i) {
        const float a = pathAlpha - float(i) * kFadeStep;
        // The tolerance absorbs float error at the end. With pathAlpha 0.5, step 10 sets 0 and
        // step 11 reaches -0.05 and stops, so the fade takes 11 waits of 0.05 s.
        if (a <= -kFadeStep + 1e-4f) break;
        co_await engine::Seconds(kFadeStep);
        SetAlpha(a);
    }
    canFindPath = true;
}

engine::Routine PathManager::FollowObject() {
    if (corners.empty() || !followObject) co_return;
    size_t k = 1;
    followObject->transform().SetPosition(corners.front());
    followObject->SetActive(true);
    for (;;) {
        if (!followObject) co_return;
        auto& guide = followObject->transform();
        if (k < corners.size()) {
            guide.SetPosition(engine::MoveTowards(guide.position(), corners[k],
                                                  followSpeed * world().time().deltaTime()));
            // Within one unit of a corner the guide turns to the next. With three corners k goes
            // 1, 2, 0, and the wrap to 0 marks the end of the route.
            if (glm::distance(guide.position(), corners[k]) < 1) k = (k + 1) % corners.size();
        }
        // the line follows the player while the guide runs
        if (m_PlayerNode && !pathtargets.empty() && pathtargets.front()) {
            DrawRoute(*m_PlayerNode, pathtargets.front()->transform());
            if (pathLine) pathLine->colorGradient = GradientColor;
        }
        co_await engine::NextFrame();
        // Checked after the redraw, because the new route may have fewer corners than the one k
        // was counted on.
        if (k == 0 || k >= corners.size()) {
            if (pathTrail) pathTrail->Stop();
            co_return;
        }
    }
}

}  // namespace game
