/*
 * Gives each test its own world and physics, with helpers that add objects and advance time. Tests
 * usually adjust the returned components before Run steps the world.
 */
#pragma once
// Small scenes built in code: a floor, boxes, triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace wktest {

struct PhysicsScene : ::testing::Test {
    engine::World world;
    // Initialised from world, so it must stay declared after it.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);

    engine::GameObject* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size, bool trigger = false) {
        auto* go = world.CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        c->Refresh();
        return go;
    }
    // Centre at -0.5 and height 1 put the top face at y = 0.
    engine::GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    engine::Rigidbody* Body(engine::GameObject* go, bool kinematic = false) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    // Frames of 1/50 s: one fixed step each.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest count, so float error in a product cannot lose a step:
        // 0.5 s gives 25.
        for (int i = 0, n = int(seconds * 50 + 0.5f); i < n; ++i) world.Step(0.02);
    }
};

}  // namespace wktest
