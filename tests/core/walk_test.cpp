// The list-walk rule: a walk uses the list as it stood when it began. A component enabled during a
// walk is first called next frame; one disabled or destroyed before its turn is not called at all.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "probe.h"

using namespace engine;
using wktest::Journal;

namespace {

// Three probes on separate objects, which update in creation order a, b, c. The journal comes
// before the World so that it is destroyed after it.
struct Fixture {
    Journal j;
    World w;
    wktest::Probe* a;
    wktest::Probe* b;
    wktest::Probe* c;
    Fixture() {
        a = wktest::AddProbe(w.CreateGameObject("A"), j, "a");
        b = wktest::AddProbe(w.CreateGameObject("B"), j, "b");
        c = wktest::AddProbe(w.CreateGameObject("C"), j, "c");
        // Gets Start out of the way, so the tests begin with components that are already running.
        w.Step(1.0 / 60);
    }
    Journal Updates() {
        j.clear();
        w.Step(1.0 / 60);
        Journal u;
        // Keeps the label only, so "b.Update" becomes "b". The dot in the suffix matters:
        // "a.LateUpdate" ends with "Update" but not with ".Update".
        for (auto& s : j)
            if (s.ends_with(".Update")) u.push_back(s.substr(0, s.find('.')));
        return u;
    }
};

}  // namespace

TEST(WalkRule, AComponentDisabledBeforeItsTurnIsSkipped) {
    Fixture f;
    f.a->onUpdate = [&] { f.b->SetEnabled(false); };
    EXPECT_EQ(f.Updates(), (Journal{"a", "c"}));
    EXPECT_EQ(f.Updates(), (Journal{"a", "c"}));
}

TEST(WalkRule, AComponentDestroyedImmediatelyBeforeItsTurnIsSkipped) {
    Fixture f;
    // Clears itself after one run, because c no longer points to a live component in the second
    // frame.
    f.a->onUpdate = [&] { f.w.DestroyImmediate(&f.c->gameObject()); f.a->onUpdate = nullptr; };
    EXPECT_EQ(f.Updates(), (Journal{"a", "b"}));
    EXPECT_EQ(f.Updates(), (Journal{"a", "b"}));
}

TEST(WalkRule, AComponentDisabledAfterItsTurnWasCalledOnce) {
    Fixture f;
    f.c->onUpdate = [&] { f.a->SetEnabled(false); };
    EXPECT_EQ(f.Updates(), (Journal{"a", "b", "c"}));
    EXPECT_EQ(f.Updates(), (Journal{"b", "c"}));
}

TEST(WalkRule, AComponentEnabledDuringTheWalkStartsNextFrame) {
    Fixture f;
    f.c->SetEnabled(false);
    f.a->onUpdate = [&] { f.c->SetEnabled(true); f.a->onUpdate = nullptr; };
    EXPECT_EQ(f.Updates(), (Journal{"a", "b"}));
    EXPECT_EQ(f.Updates(), (Journal{"a", "b", "c"}));
}

TEST(WalkRule, AComponentAddedDuringTheWalkStartsThenUpdatesNextFrame) {
    Fixture f;
    wktest::Probe* d = nullptr;
    f.a->onUpdate = [&] {
        d = f.a->gameObject().AddComponent<wktest::Probe>();
        d->journal = &f.j;
        d->label = "d";
        f.a->onUpdate = nullptr;
    };
    EXPECT_EQ(f.Updates(), (Journal{"a", "b", "c"}));
    // Steps by hand here because Updates() filters Start out. d.Start must come before every
    // Update of the frame, even that of a.
    f.j.clear();
    f.w.Step(1.0 / 60);
    EXPECT_EQ(f.j[0], "d.Start");
}

TEST(WalkRule, DisableAndReEnableDuringTheWalkWaitsForTheNextFrame) {
    Fixture f;
    // c is enabled both before and after this callback, so checking its flag at its turn would not
    // be enough: enabling it again counts as a new entry that waits a frame.
    f.a->onUpdate = [&] { f.c->SetEnabled(false); f.c->SetEnabled(true); f.a->onUpdate = nullptr; };
    EXPECT_EQ(f.Updates(), (Journal{"a", "b"}));
    EXPECT_EQ(f.Updates(), (Journal{"a", "b", "c"}));
}
