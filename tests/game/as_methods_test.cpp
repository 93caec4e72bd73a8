/*
 * Checks the shared game helpers: damping, turning towards a point, picking the closest transform,
 * aligning, one singleton per world and a random range. The transform and singleton tests create a
 * small world of their own, and the expected values are simple enough to work out by hand. Several
 * tests aim at edge cases, such as a target straight above, an empty list or a destroyed
 * singleton.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/as_methods.h"
#include "game/core/min_max.h"
#include "game/core/scene_singleton.h"

using namespace engine;
using game::ASMethods;

// The last row matches an exponential approach: with speed 1 and dt ln 2 the share covered is 1 -
// exp(-ln 2) = 0.5. Unlimited, speed -1 and dt 0.1 would give a share of about -0.105 and move 2
// away from the target to about 1.16; the expected value is 2.
TEST(ASMethods, DampFactorIsLimitedAndZeroForNegativeInputs) {
    struct Case {
        float source, target, speed, dt, want;
    } cases[] = {
        {2, 10, 0, 0.1f, 2},      // no speed: stays
        {2, 10, 1e6f, 1, 10},     // huge speed * dt: arrives
        {2, 10, -1, 0.1f, 2},     // negative speed
        {2, 10, 1, -0.1f, 2},     // negative dt
        {0, 1, 1, std::log(2.0f), 0.5f},
    };
    for (auto& c : cases) EXPECT_NEAR(ASMethods::Damp(c.source, c.target, c.speed, c.dt), c.want, 1e-5f);
    // The same half step on vectors: y goes from 0 towards 4 and reaches 2.
    const Vec3 v = ASMethods::Damp(Vec3(0), Vec3(2, 4, 6), 1, std::log(2.0f));
    EXPECT_NEAR(v.y, 2, 1e-5f);
}

TEST(ASMethods, LookAtKeepsOnlyTheYawAndStaysUprightTowardsAPointAbove) {
    World w;
    auto& t = w.CreateGameObject("T")->transform();
    // The target lies along +X and 3 up; with the height ignored the yaw is 90 degrees.
    ASMethods::LookAt({5, 3, 0}, t);
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(t.up().y, 1, 1e-5);
    // Without its height this direction has length zero, and normalising it would give NaN, hence
    // the check on the rotation.
    ASMethods::LookAt({0, 10, 0}, t);  // straight above
    EXPECT_NEAR(t.up().y, 1, 1e-5);
    EXPECT_FALSE(std::isnan(t.rotation().w));
}

TEST(ASMethods, SmoothedLookAtMovesPartOfTheWay) {
    World w;
    auto& t = w.CreateGameObject("T")->transform();
    ASMethods::LookAt({1, 0, 0}, t, 10, 1.0f / 60);
    const float y = t.eulerAngles().y;
    // The turn starts at 0 and aims at 90 degrees, so these bounds rule out both standing still
    // and snapping to the target.
    EXPECT_GT(y, 1);
    EXPECT_LT(y, 89);
}

TEST(ASMethods, ClosestTransformPrefersTheFirstOnTiesAndNoneWhenEmpty) {
    World w;
    auto* a = &w.CreateGameObject("A")->transform();
    auto* b = &w.CreateGameObject("B")->transform();
    auto* c = &w.CreateGameObject("C")->transform();
    a->SetPosition({1, 0, 0});
    b->SetPosition({-1, 0, 0});
    c->SetPosition({5, 0, 0});
    // a and b are both 1 away from the origin, so their order in the list decides. c leads the
    // list at distance 5, which shows that being first does not win by itself.
    EXPECT_EQ(ASMethods::GetClosestTranfrom({c, a, b}, Vec3(0)), a);
    EXPECT_EQ(ASMethods::GetClosestTranfrom({c, b, a}, Vec3(0)), b);
    EXPECT_EQ(ASMethods::GetClosestTranfrom({}, Vec3(0)), nullptr);
}

TEST(ASMethods, AlignMovesAndTurnsAndChildrenFollow) {
    World w;
    auto& t = w.CreateGameObject("T")->transform();
    auto& child = w.CreateGameObject("C")->transform();
    child.SetParent(&t, false);
    child.SetLocalPosition({0, 0, 1});
    auto& to = w.CreateGameObject("To")->transform();
    to.SetPositionAndRotation({3, 0, 0}, Euler(0, 90, 0));
    ASMethods::Align(t, to);
    // A yaw of 90 degrees turns the child's local +Z offset of 1 into +X, and the parent stands at
    // x = 3, which makes 4.
    EXPECT_NEAR(child.position().x, 4, 1e-4);
    EXPECT_EQ(ASMethods::BoolCondition(true, 1.5f, 2.5f), 1.5f);
}

namespace {
class Manager : public Component, public game::SceneSingleton<Manager> {
public:
    void Awake() override { RegisterSingleton(this); }
};
}  // namespace

TEST(SceneSingleton, FirstRegistersSecondIsIgnoredAndADestroyedSlotReadsEmpty) {
    World w;
    auto* first = w.CreateGameObject("M1")->AddComponent<Manager>();
    auto* second = w.CreateGameObject("M2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Slot(w), first);
    w.Destroy(&first->gameObject());
    // Destroy takes effect during a step, so the slot is read after one.
    w.Step(0.1);
    EXPECT_EQ(Manager::Slot(w), nullptr);    // plain accessor does not search
    EXPECT_EQ(Manager::Search(w), second);   // searching accessor finds and keeps it
    EXPECT_EQ(Manager::Slot(w), second);
}

TEST(SceneSingleton, SearchSkipsSwitchedOffObjectsButTakesOnesAwaitingActivation) {
    World w;
    auto* parent = w.CreateGameObject("Off");
    parent->SetActive(false);
    auto* hidden = w.CreateGameObject("Hidden");
    // Hidden is itself active and is switched off only through its parent, so the search has to
    // look at the whole chain.
    hidden->transform().SetParent(&parent->transform(), false);
    hidden->AddComponent<Manager>();
    EXPECT_EQ(Manager::Search(w), nullptr);
    {
        // The guard has to live until the search is done: while it exists, Pending is still
        // waiting for activation and must be found all the same.
        auto loading = w.DeferActivation();
        auto* pending = w.CreateGameObject("Pending")->AddComponent<Manager>();
        EXPECT_EQ(Manager::Search(w), pending);
    }
}

TEST(MinMax, RandomValueStaysInRangeAndClampLimits) {
    // A fixed seed makes the hundred draws the same in each run.
    Random r(3);
    game::MinMax m(2, 4);
    for (int i = 0; i < 100; ++i) {
        const float v = m.RandomValue(r);
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 4);
    }
    EXPECT_EQ(m.Clamp(9), 4);
    EXPECT_EQ(m.Clamp(-1), 2);
}
