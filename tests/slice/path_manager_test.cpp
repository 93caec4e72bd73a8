#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/presentation/path_manager.h"
#include "game/presentation/path_markers.h"
#include "rig.h"

using namespace engine;
using game::PathManager;

namespace {

// A flat 40 × 40 walkable square, the player at one side and a target at the other.
struct PathRig : slice_test::OwnRig {
    PathManager* pm = nullptr;
    GameObject* player = nullptr;
    GameObject* target = nullptr;
    std::shared_ptr<Material> material = std::make_shared<Material>();

    explicit PathRig(bool withPlayer = true, bool withTarget = true) {
        auto& nav = NavMesh::Of(rig.world);
        EXPECT_TRUE(nav.BuildFrom({-20, 0, -20, 20, 0, -20, 20, 0, 20, -20, 0, 20}, {0, 2, 1, 0, 3, 2}));
        pm = rig.Make("PathManager")->AddComponent<PathManager>();
        pm->pathMaterial = material;
        pm->pathOffset = 0.1f;
        pm->pathWidth = 0.5f;
        if (withPlayer) {
            player = rig.Make("Player");
            player->SetTag("Player");
            player->transform().SetPosition({0, 0, -10});
        }
        if (withTarget) {
            target = rig.Make("Door");
            target->AddComponent<game::PathTarget>();
            target->transform().SetPosition({0, 0, 10});
        }
        rig.Frame();
    }
    int Lines() {
        int n = 0;
        for (auto* go : rig.world.FindObjectsOfType<LineRenderer>()) n += go->name() == "PathLine";
        return n;
    }
};

}  // namespace

TEST(GuidePath, ARouteIsLaidRaisedAndFadesThenTheGateOpensAfterTwoPointFiveFiveSeconds) {
    PathRig p;
    p.pm->FindPath();
    ASSERT_TRUE(p.pm->pathLine);
    const auto& pts = p.pm->pathLine->positions;
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts.front().z, -10, 0.5f);
    EXPECT_NEAR(pts.back().z, 10, 0.5f);
    EXPECT_NEAR(pts.front().y, p.pm->path.corners.front().y + 0.1f, 1e-5);  // raised by pathOffset
    EXPECT_EQ(p.pm->pathLine->startWidth, 0.5f);
    EXPECT_EQ(p.pm->pathLine->alignment, LineAlignment::TransformZ);
    EXPECT_FALSE(p.pm->canFindPath);
    EXPECT_FLOAT_EQ(p.material->GetFloat("_Alpha"), 0.5f);

    LineRenderer* first = p.pm->pathLine.get();
    p.rig.Seconds(1);
    p.pm->FindPath();  // a hint change inside the gate draws nothing new
    EXPECT_EQ(p.pm->pathLine.get(), first);
    p.rig.Seconds(1.45);
    EXPECT_FALSE(p.pm->canFindPath);
    EXPECT_LT(p.material->GetFloat("_Alpha"), 0.5f);
    // eleven steps of a twentieth of a second after the hold, each rounded up to whole frames
    ASSERT_TRUE(p.rig.FramesUntil([&] { return p.pm->canFindPath; }, 30));
    EXPECT_LT(p.rig.world.time().time(), 0.02 + 2.55 + 11.0 / 60 + 0.02);
    EXPECT_NEAR(p.material->GetFloat("_Alpha"), 0, 1e-4);
    p.pm->FindPath();
    EXPECT_NE(p.pm->pathLine.get(), first);  // every route gets a fresh line object
    EXPECT_EQ(p.Lines(), 1);
}

TEST(GuidePath, NoPlayerOrNoTargetIsAnErrorAndLeavesTheGateOpen) {
    {
        PathRig p(false, true);
        p.pm->FindPath();
        EXPECT_EQ(p.rig.Logged("No Player TAG Found"), 1);
        EXPECT_TRUE(p.pm->canFindPath);
    }
    {
        PathRig p(true, false);
        p.pm->FindPath();
        EXPECT_EQ(p.rig.Logged("No Path Found"), 1);
        EXPECT_TRUE(p.pm->canFindPath);
        EXPECT_TRUE(p.pm->pathLine->positions.empty());
    }
}

TEST(GuidePath, AFailedQueryReusesTheLastRouteWithoutRaisingItAgain) {
    PathRig p;
    p.pm->FindPath();
    const auto before = p.pm->corners;
    p.player->transform().SetPosition({500, 0, 500});  // far off the mesh
    p.rig.Seconds(3);
    ASSERT_TRUE(p.pm->canFindPath);
    p.pm->FindPath();
    EXPECT_EQ(p.pm->corners, before);
    EXPECT_EQ(p.pm->pathLine->positions, before);
    EXPECT_FALSE(p.pm->canFindPath);

    PathRig q;  // nothing to reuse: an empty line, no fade, the gate stays open
    q.player->transform().SetPosition({500, 0, 500});
    q.pm->FindPath();
    EXPECT_TRUE(q.pm->pathLine->positions.empty());
    EXPECT_TRUE(q.pm->canFindPath);
}

TEST(GuidePath, TheGuideObjectRunsTwoCornersWrapsAndStopsItsTrailAFrameLater) {
    PathRig p;
    auto* guide = p.rig.Make("Guide");
    auto* trail = p.rig.Make("Trail", guide)->AddComponent<ParticleSystem>();
    guide->SetActive(false);
    p.pm->followObject = guide;
    p.pm->hasFollowTrail = true;
    p.pm->followSpeed = 20;
    p.pm->GradientColor = ColorGradient::TwoColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    p.pm->FindPath();
    ASSERT_EQ(p.pm->pathTrail.get(), trail);  // the fresh line picks the trail up from the guide object
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_NEAR(guide->transform().position().z, -10, 0.5f);  // starts on the first corner
    EXPECT_TRUE(trail->isPlaying());
    p.rig.Frame();
    EXPECT_GT(guide->transform().position().z, -10);
    EXPECT_EQ(p.pm->pathLine->colorGradient.Evaluate(0), Color(1, 0, 0, 1));  // redrawn with the gradient
    // 20 units at 20 per second: the second corner is reached within a second, the run ends a frame later
    bool stopped = p.rig.FramesUntil([&] { return !trail->isPlaying(); }, 70);
    EXPECT_TRUE(stopped);
    EXPECT_GT(guide->transform().position().z, 8);
    EXPECT_EQ(p.Lines(), 1);
}
