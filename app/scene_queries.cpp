/*
 * Lets a script find objects by name and act on them: walk the player, get a screen point, dump
 * state or press a button. The functions that take a name resolve it through FindScriptObject and,
 * on failure, return false with a message for the script. They keep nothing between calls; walking
 * works by writing stick axes into Input, so SteerPlayer has to be called again each frame until
 * it reports arrival.
 */
#include "app/scene_queries.h"

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/nav/nav_mesh.h"
#include "engine/trace/trace.h"
#include "engine/ui/text.h"

namespace app {

using namespace engine;

// Drops a leading "#", asks the world first and only then scans the objects one by one for a
// matching name or path. The scan keeps the first match, and the result is null when nothing fits.
GameObject* FindScriptObject(World& world, const std::string& raw) {
    const std::string name = !raw.empty() && raw[0] == '#' ? raw.substr(1) : raw;
    if (auto* go = world.Find(name)) return go;
    GameObject* inactive = nullptr;
    world.ForEachObject([&](GameObject& go) {
        if (inactive) return;
        if (go.name() == name || go.path() == name) inactive = &go;
    });
    return inactive;
}

// Drops the height and scales the rest to length 1, so a slope does not shorten the direction: (3,
// 5, 4) becomes (0.6, 0, 0.8).
static Vec3 Flat(Vec3 v) {
    v.y = 0;
    return Normalized(v);
}

// On false, arrived is left as it was, so the caller must look at the result first.
bool SteerPlayer(World& world, const std::string& object, float radius, bool& arrived, std::string& error) {
    auto* input = world.Get<Input>();
    GameObject* player = world.FindWithTag("Player");
    GameObject* target = FindScriptObject(world, object);
    if (!input || !player || !target) {
        error = !input ? "no input service" : !player ? "no object tagged Player" : "no object named " + object;
        return false;
    }
    const Vec3 from = player->transform().position();
    const Vec3 to = target->transform().position();
    Vec3 flat = to - from;
    flat.y = 0;
    // The distance is measured along the ground. A target 0.6 and 0.8 away on the two flat axes is
    // 1 away, however high it stands.
    if (glm::length(flat) <= radius) {
        arrived = true;
        StopSteering(world);
        return true;
    }
    // head for the first path corner that is not underfoot; straight at the target without a mesh
    Vec3 aim = to;
    NavMesh& nav = NavMesh::Of(world);
    NavMeshPath path;
    // A path of a single corner gives no direction, so the aim stays on the target itself.
    if (nav.hasMesh() && nav.CalculatePath(from, to, NavMesh::kAllAreas, path) && path.corners.size() > 1) {
        aim = path.corners.back();
        // Corners within 0.3 are passed over, since steering at a point underfoot would make the
        // direction jump about. With corners at 0.1, 2 and 5 the aim is the one at 2; if all are
        // that close, it is the last one.
        for (const Vec3& c : path.corners) {
            Vec3 d = c - from;
            d.y = 0;
            if (glm::length(d) > 0.3f) {
                aim = c;
                break;
            }
        }
    }
    const Vec3 dir = Flat(aim - from);
    Vec3 fwd = Forward(), right = Right();
    if (GameObject* cam = world.FindWithTag("MainCamera")) {
        fwd = Flat(cam->transform().forward());
        right = Flat(cam->transform().right());
        if (glm::length(fwd) < 0.5f) fwd = Flat(cam->transform().up());  // a camera looking straight down
        // Built from the final forward, so the two stay at right angles even when the camera's up
        // vector had to stand in. A forward of +z gives a right of +x.
        right = Normalized(glm::cross(Up(), fwd));
    }
    // The axes are the direction's shares along the camera's right and forward: with the camera
    // facing +z, a direction of (0.6, 0, 0.8) writes 0.6 and 0.8.
    input->SetAxis("Horizontal", glm::dot(dir, right));
    input->SetAxis("Vertical", glm::dot(dir, fwd));
    arrived = false;
    return true;
}

void StopSteering(World& world) {
    if (auto* input = world.Get<Input>()) {
        input->SetAxis("Horizontal", 0);
        input->SetAxis("Vertical", 0);
    }
}

// Works on inactive objects too, which is why the event carries an "active" field. It gives the
// full path, so the reader can tell which of several objects with one name was found.
bool DumpObject(World& world, const std::string& object, std::string& error) {
    auto* trace = world.Get<Trace>();
    GameObject* go = FindScriptObject(world, object);
    if (!trace || !go) {
        error = !trace ? "no trace" : "no object named " + object;
        return false;
    }
    const Vec3 p = go->transform().position();
    const Vec3 e = go->transform().eulerAngles();
    Trace::Fields fields = {{"object", go->path()},
                   {"active", go->activeInHierarchy()},
                   {"position", {p.x, p.y, p.z}},
                   {"rotation", {e.x, e.y, e.z}}};
    // a label's words are what a tester checks on a HUD line
    if (auto* label = go->GetComponent<Text>()) fields["text"] = label->text;
    trace->Emit("dump", fields);
    return true;
}

bool ScreenPointOf(World& world, const std::string& object, Vec2& screen, std::string& error) {
    GameObject* go = FindScriptObject(world, object);
    Camera* cam = Camera::main(world);
    if (!go || !cam) {
        error = !go ? "no object named " + object : "no camera tagged MainCamera";
        return false;
    }
    // aim at the middle of what a pointer ray would hit
    Vec3 p = go->transform().position();
    // The collider's centre is in the object's own space, so it goes through the transform to
    // follow its position, rotation and scale.
    if (auto* c = go->GetComponent<Collider>()) p = go->transform().TransformPoint(c->center);
    const Vec3 s = cam->WorldToScreenPoint(p);
    // A point behind the camera can still project to believable x and y values, so the depth
    // decides before they are used.
    if (s.z <= 0) {
        error = object + " is behind the camera";
        return false;
    }
    screen = Vec2(s.x, s.y);
    return true;
}

}  // namespace app

#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace app {

// Goes through the checks a real press would have to pass, each with its own message, then calls
// Click directly without any pointer event.
bool ClickButton(World& world, const std::string& name, std::string& error) {
    GameObject* go = FindScriptObject(world, name);
    if (!go || !go->activeInHierarchy()) {
        error = go ? "button " + name + " is not active" : "no object named " + name;
        return false;
    }
    auto* button = go->GetComponent<Button>();
    if (!button || !button->isActiveAndEnabled()) {
        error = name + " has no enabled Button";
        return false;
    }
    UISystem& ui = UISystem::Of(world);
    const UISystem::Node* node = nullptr;
    for (auto& n : ui.nodes())
        if (n.go == go) node = &n;
    // A button without a node has not been laid out; one with an alpha below 0.01 counts as
    // invisible.
    if (!node || node->alpha < 0.01f) {
        error = "button " + name + " is not visible";
        return false;
    }
    // Both flags must hold: the button's own and the one the UI worked out for its node.
    if (!button->interactable || !node->interactable) {
        error = "button " + name + " is not interactable";
        return false;
    }
    // Tests the centre of the button only. A label or icon inside the button may be on top, since
    // it is a child; anything else there covers it. No hit at all does not block the click.
    GameObject* top = ui.RaycastTop(node->rt->screenRect().center());
    if (top && top != go && !top->transform().IsChildOf(&go->transform())) {
        error = "button " + name + " is covered by " + top->path();
        return false;
    }
    button->Click();
    return true;
}

}  // namespace app
