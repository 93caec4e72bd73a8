/*
 * Loads animator controllers from JSON text and plays them on a small hierarchy. Controller parses
 * the text through a Ctx, which looks assets up in a map and collects errors in a list. The
 * controller then goes into a Rig, and Frames advances its world. Reg keeps a registry of its own,
 * while Ctx answers with Registry::Default(), so registering a type in one does not add it to the
 * other.
 */
#pragma once
// A tiny read context and a small two-part rig for animator tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"

namespace animtest {

using namespace engine;
using namespace engine::reflect;

inline Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        RegisterEngineTypes(*reg);
        return reg;
    }();
    return *r;
}

struct Ctx : ReadContext {
    std::vector<std::string> errors, path;
    std::map<std::string, std::shared_ptr<Asset>> assets;
    const Registry& registry() const override { return Registry::Default(); }
    Object* ResolveObject(const std::string&, bool, const std::function<bool(Object*)>&) override {
        Error("unresolved");
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& ref) override {
        auto it = assets.find(ref);
        if (it == assets.end()) Error("no asset " + ref);
        return it == assets.end() ? nullptr : it->second;
    }
    // Path parts are joined with no separator, so "layers" and "[0]" with message "bad" give
    // "layers[0]: bad".
    void Error(const std::string& m) override {
        std::string p;
        for (auto& s : path) p += s;
        errors.push_back(p + ": " + m);
    }
    void PushPath(const std::string& s) override { path.push_back(s); }
    // Each call needs an earlier PushPath, because pop_back on an empty vector is undefined.
    void PopPath() override { path.pop_back(); }
};

inline std::shared_ptr<AnimatorController> Controller(const std::string& json, Ctx* ctxOut = nullptr) {
    Ctx local;
    Ctx& ctx = ctxOut ? *ctxOut : local;
    auto c = LoadAnimatorController(Json::parse(json), ctx);
    if (!ctxOut) {
        // The streamed text is evaluated only on failure, so errors[0] is not read from an empty
        // list.
        EXPECT_TRUE(ctx.errors.empty()) << ctx.errors[0];
    }
    return c;
}

// Root "Rig" with an "Arm" child, an Animator on the root.
struct Rig {
    World world;
    GameObject* root;
    Transform* arm;
    Animator* anim;
    explicit Rig(std::shared_ptr<RuntimeAnimatorController> c) {
        root = world.CreateGameObject("Rig");
        auto* a = world.CreateGameObject("Arm");
        a->transform().SetParent(&root->transform(), false);
        arm = &a->transform();
        anim = root->AddComponent<Animator>();
        anim->controller = std::move(c);
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

}  // namespace animtest
