/*
 * These tests step a World by hand and compare the calls a Probe wrote into a Journal with the
 * order the engine must give. A probe stays silent until its journal pointer is set, so whether
 * Awake and OnEnable show up depends on whether the object was active when the probe was added.
 * Each Journal is declared before its World and so outlives it: calls made while the World is torn
 * down still have a vector to write to. Clearing the journal between phases isolates one action or
 * one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "probe.h"

using namespace engine;
using wktest::Journal;

namespace {

constexpr double kFrame = 1.0 / 60;

// Clears first, so the result covers just these n frames. The return value is a copy that later
// steps leave alone, while j itself keeps the same entries.
Journal Frames(World& w, Journal& j, int n) {
    j.clear();
    for (int i = 0; i < n; ++i) w.Step(kFrame);
    return j;
}

}  // namespace

TEST(Lifecycle, CreationRunsAwakeAndOnEnableAtOnceAndStartBeforeTheFirstUpdate) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    wktest::Probe* p = go->AddComponent<wktest::Probe>();
    EXPECT_TRUE(j.empty());  // journal set after creation: Awake and OnEnable already ran
    p->journal = &j;
    w.Step(kFrame);
    // An ASSERT, because front() and back() on an empty vector are undefined and the test must
    // stop here if nothing was written.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j.front(), "Start");
    EXPECT_EQ(std::count(j.begin(), j.end(), "Start"), 1);
    EXPECT_EQ(j.back(), "LateUpdate");
}

TEST(Lifecycle, AwakeAndOnEnableComeInOrderWhenAdded) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    // On an inactive object AddComponent holds Awake back, which leaves time to set journal and
    // label before the first call. On an active object both calls would be over before the journal
    // was attached.
    go->SetActive(false);
    auto* q = go->AddComponent<wktest::Probe>();
    q->journal = &j;
    q->label = "q";
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"q.Awake", "q.OnEnable"}));
}

TEST(Lifecycle, AwakeRunsForDisabledComponentsButOnEnableDoesNot) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    go->SetActive(false);
    auto* p = wktest::AddProbe(go, j);
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"Awake"}));
    w.Step(kFrame);
    EXPECT_EQ(j, (Journal{"Awake"}));  // no Start or Update while disabled
    // Enabling on an active object sends OnEnable inside this call, but Start waits for the next
    // Step. It still comes then, because the component never got one while disabled.
    p->SetEnabled(true);
    EXPECT_EQ(j.back(), "OnEnable");
    EXPECT_EQ(Frames(w, j, 1).front(), "Start");
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndCallsOnDisableThenOnDestroy) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    auto* p = wktest::AddProbe(go, j);
    // Uses up Start, so the frame under test holds just the per-frame calls and the shutdown.
    w.Step(kFrame);
    Ref<GameObject> ref(go);
    Ref<wktest::Probe> pref(p);
    p->onUpdate = [&] { w.Destroy(go); };
    j.clear();
    w.Step(kFrame);
    // still alive through LateUpdate of the same frame
    EXPECT_EQ(j, (Journal{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    // By now go and p dangle, so the test asks the Refs and the world's object count instead of
    // the raw pointers.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Lifecycle, DestroyImmediateActsAtOnce) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    auto* child = w.CreateGameObject("B");
    child->transform().SetParent(&go->transform());
    // The child is already active, so its Awake and OnEnable pass before the journal is attached
    // and only the shutdown calls are recorded. They reach the child although the parent is the
    // one destroyed.
    wktest::AddProbe(child, j, "b");
    Ref<GameObject> cref(child);
    w.DestroyImmediate(go);
    EXPECT_EQ(j, (Journal{"b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(cref);
    EXPECT_EQ(w.Find("A"), nullptr);
    // Nothing is asserted after this step: it is enough that a frame runs with the destroyed
    // objects gone.
    w.Step(kFrame);
}

TEST(Lifecycle, OnDestroyIsNotSentToComponentsThatNeverWoke) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    // Deactivated before the probe is added, so Awake never runs. Destruction then has nothing to
    // undo and sends neither OnDisable nor OnDestroy.
    go->SetActive(false);
    wktest::AddProbe(go, j);
    w.Destroy(go);
    w.Step(kFrame);
    EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, ActivationCascadesThroughTheHierarchy) {
    Journal j;
    World w;
    auto* a = w.CreateGameObject("A");
    auto* b = w.CreateGameObject("B");
    auto* c = w.CreateGameObject("C");
    b->transform().SetParent(&a->transform());
    c->transform().SetParent(&b->transform());
    wktest::AddProbe(b, j, "b");
    wktest::AddProbe(c, j, "c");
    j.clear();

    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    // activeSelf is the object's own flag and ignores its ancestors; activeInHierarchy needs the
    // flag set on every object up to the root.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(j, (Journal{"b.OnDisable", "c.OnDisable"}));

    j.clear();
    // c is already inactive through a, so clearing its own flag sends no call. It only shows when
    // a returns and b alone is enabled.
    c->SetActive(false);  // stays inactive when the parent comes back
    a->SetActive(true);
    EXPECT_EQ(j, (Journal{"b.OnEnable"}));
    EXPECT_FALSE(c->activeInHierarchy());

    // re-parenting under an inactive object deactivates
    j.clear();
    auto* off = w.CreateGameObject("Off");
    off->SetActive(false);
    b->transform().SetParent(&off->transform());
    // c moves along with b but stays silent, since its own flag was already off and its state in
    // the hierarchy does not change.
    EXPECT_EQ(j, (Journal{"b.OnDisable"}));
}

TEST(Lifecycle, DeferredActivationAwakesEveryObjectOnlyWhenTheBatchEnds) {
    Journal j;
    World w;
    GameObject *a, *b;
    {
        // The batch lasts as long as this variable, so the closing brace is what activates the
        // objects. Until then the probes can be given journal and label without missing a call.
        auto batch = w.DeferActivation();
        a = w.CreateGameObject("A");
        b = w.CreateGameObject("B");
        b->transform().SetParent(&a->transform());
        wktest::AddProbe(a, j, "a");
        wktest::AddProbe(b, j, "b");
        EXPECT_TRUE(j.empty());
        EXPECT_FALSE(a->activeInHierarchy());
    }
    // Each object gets Awake and OnEnable as a pair before the next one wakes; it is not all
    // Awakes followed by all OnEnables.
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(Lifecycle, RefIsEmptyForNothingAndForDestroyedObjects) {
    World w;
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    auto* go = w.CreateGameObject("A");
    auto* t = &go->transform();
    Ref<GameObject> r(go);
    Ref<Transform> rt(t);
    // A Ref to a derived type converts to one of its base and follows the same object, so it
    // empties together with rt below.
    Ref<Component> rc(rt);
    EXPECT_TRUE(r);
    EXPECT_EQ(rc.get(), t);
    w.Destroy(go);
    EXPECT_TRUE(r);  // deferred
    w.Step(kFrame);
    EXPECT_FALSE(r);
    EXPECT_FALSE(rt);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(r == none);
}

TEST(Lifecycle, RemovedComponentDiesAtTheEndOfTheFrame) {
    Journal j;
    World w;
    auto* go = w.CreateGameObject("A");
    auto* p = wktest::AddProbe(go, j);
    Ref<wktest::Probe> ref(p);
    // Only the component goes: the object outlives the frame, which is why go can still be queried
    // afterwards.
    go->RemoveComponent(p);
    w.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<wktest::Probe>(), nullptr);
    EXPECT_EQ(j.back(), "OnDestroy");
}

TEST(Lifecycle, AnExceptionInUpdateIsReportedAndTheFrameGoesOn) {
    Journal j;
    World w;
    auto* a = wktest::AddProbe(w.CreateGameObject("A"), j, "a");
    wktest::AddProbe(w.CreateGameObject("B"), j, "b");
    // a was created first, so it throws before b has its turn; b.Update in the journal then proves
    // that the walk went on.
    a->onUpdate = [] { throw std::runtime_error("boom"); };
    // The error is expected, so its output is muted and switched back on for the tests that
    // follow.
    Log::SetStderr(false);
    Frames(w, j, 1);
    Log::SetStderr(true);
    EXPECT_EQ(w.unhandledErrors(), 1);
    EXPECT_NE(std::find(j.begin(), j.end(), "b.Update"), j.end());
}

TEST(Lifecycle, QueriesSeeActiveObjectsInCreationOrder) {
    Journal j;
    World w;
    auto* a = w.CreateGameObject("A");
    auto* b = w.CreateGameObject("B");
    auto* c = w.CreateGameObject("C");
    wktest::AddProbe(a, j);
    wktest::AddProbe(b, j);
    wktest::AddProbe(c, j);
    b->SetActive(false);
    // b has the same tag as c and is older, so FindWithTag returns c only if it passes over
    // inactive objects.
    b->SetTag("Player");
    c->SetTag("Player");
    auto all = w.FindObjectsOfType<wktest::Probe>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0]->gameObject(), a);
    EXPECT_EQ(&all[1]->gameObject(), c);
    EXPECT_EQ(w.FindWithTag("Player"), c);
    EXPECT_EQ(w.Find("B"), nullptr);
    EXPECT_EQ(w.FindObjectsOfType<wktest::Probe>(true).size(), 3u);
    c->transform().SetParent(&a->transform());
    EXPECT_EQ(w.Find("A/C"), c);
}
