/*
 * Builds a navigation mesh from box colliders and checks path queries, agents, baked files and
 * settings. The fixture lays out the geometry and bakes before each scene test, so queries run
 * against a finished mesh. Agents only plan and move while the world is stepped, so a destination
 * is set first and its effects are read after some steps. The file tests check that bad input is
 * refused and leaves the earlier state in place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// A 20 m floor with a wall across its middle, and an island 8 m off its east edge.
struct NavScene : ::testing::Test {
    // The mesh belongs to the world, so the world has to be declared first.
    World world;
    NavMesh& nav = NavMesh::Of(world);
    void Box(Vec3 pos, Vec3 size) {
        auto* go = world.CreateGameObject("Box");
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
    }
    void SetUp() override {
        // Centred half a metre down with a height of 1, so the walkable top is at y = 0, the
        // height used by the queries.
        Box({0, -0.5f, 0}, {20, 1, 20});
        Box({-2, 1, 0}, {16, 2, 1});  // wall from x = -10 to 6; the gap is at the east end
        // Covers x = 20 to 24 while the floor ends at x = 10. With no ground in between, the
        // island has a mesh but no path leads to it.
        Box({22, -0.5f, 0}, {4, 1, 4});
        // a moving crate is not geometry
        auto* crate = world.CreateGameObject("Crate");
        crate->transform().SetPosition({-8, 0.5f, 0});
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a mesh.
        ASSERT_TRUE(nav.Build());
    }
    // Steps of 0.02 s, 50 to a second: Run(0.5f) makes 25.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds * 50); i < n; ++i) world.Step(0.02);
    }
};

}  // namespace

TEST_F(NavScene, PathGoesAroundTheWall) {
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.3f);
    // the turning corners pass the wall's open end, clear of it
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(path.corners[i].x, 6.1f) << i;
    // The straight line is 10 m. Rounding the wall's end at x = 6 takes about 7.5 + 1 + 7.5 = 16
    // m, so a length above 13 rules out a path through the wall.
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) length += glm::distance(path.corners[i - 1], path.corners[i]);
    EXPECT_GT(length, 13.0f);
    // the crate (a rigid body) left no hole where it stands
    ASSERT_TRUE(nav.CalculatePath({-8, 0, -5}, {-8, 0, -0.8f}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
}

// The return value alone does not say that the goal is reachable. A goal on the island returns
// true with a Partial path to the nearest shore, while a point away from any mesh, or an empty
// area mask, returns false.
TEST_F(NavScene, PartialAndInvalidPaths) {
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {22, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    EXPECT_LT(path.corners.back().x, 10.0f);  // ends on the near shore
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {100, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, 0, path)) << "no area allowed";
}

TEST_F(NavScene, AgentArrivesAndStopsAtItsStoppingDistance) {
    auto* go = world.CreateGameObject("Keeper");
    go->transform().SetPosition({0, 0, -5});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->stoppingDistance = 1.5f;
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // SetDestination only files the request; the path is worked out in the next step, so hasPath
    // and remainingDistance are read after it.
    EXPECT_TRUE(agent->pathPending());
    world.Step(0.02);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // More than the 10 m straight line, so the distance is measured along the path around the
    // wall.
    EXPECT_GT(agent->remainingDistance(), 13.0f);
    Run(1);
    EXPECT_GT(glm::length(agent->velocity()), 1.0f);
    Run(12);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.1f);
    EXPECT_GT(agent->remainingDistance(), agent->stoppingDistance - 0.3f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
    EXPECT_NEAR(glm::distance(go->transform().position(), Vec3(0, 0, 5)), 1.5f, 0.3f);
}

TEST_F(NavScene, StoppedAndNonUpdatingAgents) {
    auto* go = world.CreateGameObject("Walker");
    go->transform().SetPosition({0, 0, -5});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->isStopped = true;
    agent->SetDestination({5, 0, -5});
    Run(1);
    EXPECT_NEAR(go->transform().position().x, 0, 0.05f);
    // The destination was set while the agent was stopped and is not set again, so stopping must
    // keep it.
    agent->isStopped = false;
    // The agent goes on simulating but no longer writes the transform: nextPosition advances while
    // the object stays at x = 0.
    agent->updatePosition = false;
    Run(1);
    EXPECT_NEAR(go->transform().position().x, 0, 1e-4f);
    EXPECT_GT(agent->nextPosition().x, 1.0f);
}

TEST_F(NavScene, WarpPlacesAtOnceAndRefusesOffMesh) {
    auto* go = world.CreateGameObject("Walker");
    go->transform().SetPosition({0, 0, -5});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetDestination({0, 0, 5});
    world.Step(0.02);
    ASSERT_TRUE(agent->Warp({22, 0, 0}));
    EXPECT_NEAR(go->transform().position().x, 22, 1e-3f);
    EXPECT_FALSE(agent->hasPath());
    // Time passes after the warp to show that the old destination no longer pulls the agent back.
    Run(0.5f);
    EXPECT_NEAR(go->transform().position().x, 22, 1e-3f);
    EXPECT_FALSE(agent->Warp({100, 0, 0}));
    EXPECT_NEAR(go->transform().position().x, 22, 1e-3f);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavScene, BakedMeshRoundTripsAndCorruptFilesAreRefused) {
    const std::string path = ::testing::TempDir() + "/wk_nav_bake.bin";
    ASSERT_TRUE(nav.Save(path));
    // This world has no colliders, so the mesh it answers with has to come from the file.
    World other;
    NavMesh& loaded = NavMesh::Of(other);
    ASSERT_TRUE(loaded.BuildOrLoad(path));
    NavMeshPath a, b;
    nav.CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, a);
    loaded.CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, b);
    EXPECT_EQ(a.corners.size(), b.corners.size());
    // flip a byte in the middle: refused, and the mesh in use is kept
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
    }
    EXPECT_FALSE(loaded.Load(path));
    EXPECT_TRUE(loaded.hasMesh());
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path, std::ios::trunc) << "junk";
    EXPECT_FALSE(loaded.Load(path));
    std::remove(path.c_str());
}

// A value of the wrong type makes the load fail and leaves the radius at 0.5. The same settings
// object then takes a valid file, where excluding Water clears bit 4 of the layer mask.
TEST(NavSettings, BrokenFileKeepsDefaults) {
    const std::string path = ::testing::TempDir() + "/wk_nav_settings.json";
    std::ofstream(path, std::ios::trunc) << R"({"agentRadius": "wide"})";
    NavMeshSettings s;
    EXPECT_FALSE(s.Load(path));
    EXPECT_FLOAT_EQ(s.agentRadius, 0.5f);
    std::ofstream(path, std::ios::trunc) << R"({"agentRadius": 0.3, "excludeLayers": ["Water"]})";
    EXPECT_TRUE(s.Load(path));
    EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
    EXPECT_EQ(s.layerMask & (1 << 4), 0);
    std::remove(path.c_str());
}
