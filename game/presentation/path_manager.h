#pragma once
// The guide line: when the task changes, a translucent line is laid on the ground along the walkable
// route from the player to the active target, held for a moment and faded; optionally a guide object
// with a trail runs ahead along it.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/color_gradient.h"
#include "engine/render/line_renderer.h"
#include "game/core/scene_singleton.h"

namespace engine {
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class PathTarget;

class PathManager : public engine::Component, public SceneSingleton<PathManager> {
public:
    engine::Ref<engine::Transform> m_PlayerNode;
    engine::Ref<engine::Transform> m_TargetNode;
    float pathOffset = 0;
    float pathWidth = 0;
    float pathTime = 2;
    float pathAlpha = 0.5f;
    float followSpeed = 5;
    engine::ColorGradient GradientColor;
    std::shared_ptr<engine::Material> pathMaterial;
    engine::LineTextureMode textreMode = engine::LineTextureMode::Stretch;
    bool hasFollowTrail = false;
    engine::Ref<engine::GameObject> followObject;
    std::vector<engine::Vec3> corners;
    engine::NavMeshPath path;
    engine::Ref<engine::LineRenderer> pathLine;
    bool canFindPath = true;
    engine::Ref<engine::ParticleSystem> pathTrail;
    std::vector<engine::Ref<PathTarget>> pathtargets;

    // The stored manager, or the first one in the scene (which is then stored); it never registers itself.
    static PathManager* Instance(engine::World& w) { return Search(w); }

    void InitPath();
    void FindPath();
    void AssignPath(engine::Transform* source, engine::Transform* destination);
    void AssignPath();
    void DeletePath();

    void Start() override { InitPath(); }

private:
    // Fresh line, query, raise, widths and points; false when there is no route at all to draw.
    bool DrawRoute(engine::Transform& source, engine::Transform& destination);
    engine::Routine ChangePathAlpha();
    engine::Routine FollowObject();
    void SetAlpha(float a);
};

}  // namespace game
