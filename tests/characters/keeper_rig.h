/*
 * Supplies the fixture that the character tests derive from: a world with content, physics and
 * scripted input, and helpers that add boxes, a floor or a complete keeper. Its constructor
 * registers the types before it installs the data, then fetches the services the tests use.
 * Derived fixtures add their objects in SetUp and advance time with Frames.
 */
#pragma once
// A floor and a keeper built in code: rigid body, capsule, the keeper animator controller and the
// locomotion with a three-ray grounder. Frames of 1/50 s, one fixed step each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"
#include "game/characters/character_controller.h"
#include "game/register.h"

namespace keepertest {

// The lambda initialises a local static, so it runs on the first call only, however many fixtures
// a test run creates.
inline void RegisterOnce() {
    static bool done = [] {
        engine::RegisterEngineTypes(engine::reflect::Registry::Default());
        game::RegisterGameTypes(engine::reflect::Registry::Default());
        return true;
    }();
    (void)done;
}

// WK_CONTENT replaces the content folder of the source tree, and counts as set even when it is
// empty. The fallback is joined at compile time, so WK_SOURCE_DIR must be a string literal.
inline std::string ContentRoot() {
    const char* c = std::getenv("WK_CONTENT");
    return c ? c : WK_SOURCE_DIR "/content";
}

struct KeeperWorld : ::testing::Test {
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    engine::data::SceneManager* scenes = nullptr;
    engine::Input* input = nullptr;

    KeeperWorld() {
        RegisterOnce();
        scenes = &engine::data::InstallData(world, ContentRoot());
        physics = &engine::PhysicsWorld::Of(world);
        input = world.Get<engine::Input>();
        // Creates an Input only if the world has none yet, so that the tests script the same one
        // the game code reads.
        if (!input) input = &world.Emplace<engine::Input>(world);
    }

    // pos is the centre and size the full extent: the top lies at pos.y + size.y / 2.
    engine::GameObject* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size) {
        auto* go = world.CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->size = size;
        // The collider was added with its default size, so it is refreshed once the new one is
        // set.
        c->Refresh();
        return go;
    }
    engine::GameObject* Floor(float top = 0) { return Box("Floor", {0, top - 0.5f, 0}, {80, 1, 80}); }

    // One ray ahead and two behind, left and right. A new grounder for each call, so that keepers
    // don't share one.
    static std::shared_ptr<game::Grounder> ThreeRays() {
        auto g = std::make_shared<game::Grounder>();
        g->GroundCheckOffset = {{0, 0, 0.2f}, {-0.2f, 0, -0.1f}, {0.2f, 0, -0.1f}};
        return g;
    }

    // The keeper root at pos: body, capsule on a layer of its own so the probes do not see it.
    game::CharacterController* Keeper(engine::Vec3 pos, bool withController = true) {
        auto* go = world.CreateGameObject("Keeper");
        go->SetLayer(9);
        go->transform().SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->mass = 70;
        auto* cap = go->AddComponent<engine::CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        // Half of the height 1.8, which puts the capsule's lower end at the keeper's root.
        cap->center = {0, 0.9f, 0};
        cap->Refresh();
        auto* anim = go->AddComponent<engine::Animator>();
        if (withController) {
            auto* assets = world.Get<engine::data::Assets>();
            anim->SetRuntimeAnimatorController(
                assets->Get<engine::RuntimeAnimatorController>("@animators/keeper"));
        }
        auto* model = world.CreateGameObject("Model");
        model->transform().SetParent(&go->transform(), false);
        auto* cc = go->AddComponent<game::CharacterController>();
        // The model's own Animator, not the one on the root that carries the controller.
        cc->m_Character = model->AddComponent<engine::Animator>();
        cc->m_Grounder = ThreeRays();
        // Clears the bit of the layer set above; the two numbers have to change together.
        cc->GroundMask = ~(1 << 9);
        cc->ForwardMask = ~(1 << 9);
        return cc;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02);
    }
};

}  // namespace keepertest
