// steer-to walks the player around a wall by writing the stick, relative to the camera.
#include <gtest/gtest.h>

#include "app/scene_queries.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"

using namespace engine;

namespace {

// Moves its object by the stick, read relative to the main camera, the way the keeper's input does.
class StickWalker : public Component {
public:
    // Units per second. At 1/60 s a frame moves about 0.07, too little to jump over the wall's
    // 1-unit depth between two checks.
    float speed = 4;
    void Update() override {
        auto* input = world().Get<Input>();
        auto* cam = world().FindWithTag("MainCamera");
        // Flattening the view direction keeps the camera's downward tilt from slowing the walk or
        // driving the player into the floor.
        Vec3 fwd = Normalized(ProjectOnPlane(cam->transform().forward(), Up()));
        Vec3 right = Normalized(glm::cross(Up(), fwd));
        Vec3 move = fwd * input->GetAxis("Vertical") + right * input->GetAxis("Horizontal");
        // A full diagonal of (1, 1) has length 1.41 and is cut to 1; a gentler stick keeps its
        // slower speed.
        if (glm::length(move) > 1) move = Normalized(move);
        transform().SetPosition(transform().position() + move * speed * world().time().deltaTime());
    }
};

// The position is the box's centre: the floor at y -0.5 with height 1 has its top at 0.
void Box(World& w, const char* name, Vec3 pos, Vec3 size) {
    auto* go = w.CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
}

}  // namespace

TEST(SteerTo, WalksThePlayerAroundAWallAndStopsWithinTheRadius) {
    World w;
    w.Emplace<Input>(w);
    Box(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(w, "Wall", {-2, 1, 0}, {16, 2, 1});  // open at the east end, x > 6
    // The boxes have to be in place before the mesh is built from them.
    ASSERT_TRUE(NavMesh::Of(w).Build());
    auto* cam = w.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPositionAndRotation({0, 10, -10}, Euler(40, 30, 0));  // turned, so the stick must rotate
    auto* player = w.CreateGameObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({0, 0, -5});
    player->AddComponent<StickWalker>();
    auto* gate = w.CreateGameObject("Gate");
    gate->transform().SetPosition({0, 0, 5});

    bool arrived = false;
    bool crossedTheWall = false;
    std::string error;
    // At most 1200 frames, which is 20 s of game time.
    for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
        // Called before every step, because it only sets the stick and StickWalker reads that
        // during Update.
        ASSERT_TRUE(app::SteerPlayer(w, "#Gate", 1.0f, arrived, error)) << error;
        w.Step(1.0 / 60);
        const Vec3 p = player->transform().position();
        // The walker sets its position directly and has no collider, so the wall would not stop
        // it. Only this check notices a path through it.
        if (std::abs(p.z) < 0.5f && p.x < 6) crossedTheWall = true;
    }
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(crossedTheWall);
    // Leaves 0.3 of slack over the requested radius of 1.
    EXPECT_LE(glm::distance(player->transform().position(), gate->transform().position()), 1.3f);
    // The stick must be released on arrival, or the player would walk on.
    EXPECT_EQ(w.Get<Input>()->GetAxis("Vertical"), 0);

    EXPECT_FALSE(app::SteerPlayer(w, "Nowhere", 1.0f, arrived, error));
    EXPECT_EQ(error, "no object named Nowhere");
}
