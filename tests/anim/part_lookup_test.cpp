#include <gtest/gtest.h>

#include "engine/anim/model.h"
#include "engine/core/world.h"

using namespace engine;

// A player rig holds both keeper models with the same part names; the animator must drive the one
// that is switched on, whichever comes first among the children.
TEST(PartLookup, PrefersThePartOfTheActiveModelAndFallsBackToAnyWhenNoneIsActive) {
    World w;
    auto* rig = w.CreateGameObject("Rig");
    auto model = [&](const char* name) {
        auto* m = w.CreateGameObject(name);
        m->transform().SetParent(&rig->transform(), false);
        auto* hips = w.CreateGameObject("Hips");
        hips->transform().SetParent(&m->transform(), false);
        return std::pair{m, &hips->transform()};
    };
    auto [female, femaleHips] = model("Female");
    auto [male, maleHips] = model("Male");
    female->SetActive(false);
    EXPECT_EQ(FindPartByName(rig->transform(), "Hips"), maleHips);
    female->SetActive(true);
    male->SetActive(false);
    EXPECT_EQ(FindPartByName(rig->transform(), "Hips"), femaleHips);
    rig->SetActive(false);
    EXPECT_EQ(FindPartByName(rig->transform(), "Hips"), femaleHips);  // nothing active: the first one
    EXPECT_EQ(FindPartByName(rig->transform(), "Tail"), nullptr);
}
