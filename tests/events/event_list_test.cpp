/*
 * Checks how an event list runs its two kinds of calls: entries, which pair a target with a
 * registered operation and an argument, and listeners added from code. The targets are small
 * components that write their name and action into a shared log, and each test compares that log
 * with the expected sequence after Invoke. The log is cleared when the scene helper is built, so a
 * test has to create the helper before it invokes anything.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/events/event_list.h"
#include "engine/reflect/registry.h"

using namespace engine;
using namespace engine::reflect;

namespace {

// Shared by the tests in this file; a test that invokes twice clears it in between to see the
// second run alone.
std::vector<std::string> calls;

class Bell : public Component {
public:
    void Ring() { calls.push_back(name() + ".Ring"); }
    void Say(const std::string& s) { calls.push_back(name() + ".Say " + s); }
    void Boom() { throw std::runtime_error("boom"); }
};

// Built on first use and not deleted, so the OpInfo pointers taken from it stay valid for the
// whole run.
Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        reg->type<GameObject>("GameObject").op("SetActive", &GameObject::SetActive);
        reg->type<Bell>("Bell").op("Ring", &Bell::Ring).op("Say", &Bell::Say).op("Boom", &Bell::Boom);
        return reg;
    }();
    return *r;
}

// Members are initialised in the order written: the world has to come first, because the three
// bells are created in it.
struct Scene3 {
    World w;
    Bell* a = w.CreateGameObject("A")->AddComponent<Bell>();
    Bell* b = w.CreateGameObject("B")->AddComponent<Bell>();
    Bell* c = w.CreateGameObject("C")->AddComponent<Bell>();
    const OpInfo* ring = Reg().Find("Bell")->FindOp("Ring");
    const OpInfo* say = Reg().Find("Bell")->FindOp("Say");
    Scene3() { calls.clear(); }
};

Arg Text(const char* s) {
    Arg a;
    a.kind = ArgKind::String;
    a.s = s;
    return a;
}

}  // namespace

TEST(EventList, CallsEnabledEntriesInOrderThenListenersInOrderAdded) {
    Scene3 s;
    EventList e;
    // Added before any entry, yet expected after them: entries run first, whatever the order of
    // the Add calls.
    e.AddListener(s.c, &Bell::Ring);
    e.AddEntry(s.b, s.say, Text("one"));
    e.AddEntry(s.a, s.ring, {}, false);
    e.AddEntry(s.a, s.say, Text("two"));
    e.AddListener(s.a, "lambda", [] { calls.push_back("lambda"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Say one", "A.Say two", "C.Ring", "lambda"}));
}

TEST(EventList, SkipsEntriesAndListenersWhoseObjectIsGone) {
    Scene3 s;
    EventList e;
    e.AddEntry(s.a, s.ring);
    e.AddEntry(s.b, s.ring);
    e.AddEntry(s.c, s.ring);
    e.AddListener(s.b, &Bell::Ring);
    // B is the target of one entry and the owner of one listener, so two of the four calls drop
    // out and the calls around them still run.
    s.w.DestroyImmediate(&s.b->gameObject());
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ring", "C.Ring"}));
    EventList empty;
    empty.Invoke();  // a fresh list does nothing
}

TEST(EventList, RemovesListenersByOwnerAndOperationButNeverAuthoredEntries) {
    Scene3 s;
    EventList e;
    e.AddEntry(s.a, s.ring);
    e.AddListener(s.b, &Bell::Ring);
    e.AddListener(s.c, &Bell::Ring);
    e.AddListener(s.b, "named", [] { calls.push_back("named"); });
    // A has a Ring entry but no listener, so nothing is removed, and the entry still runs below.
    EXPECT_FALSE(e.RemoveListener(s.a, &Bell::Ring));  // (owner, op) must both match
    EXPECT_TRUE(e.RemoveListener(s.b, &Bell::Ring));
    EXPECT_FALSE(e.RemoveListener(s.c, "named"));
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ring", "C.Ring", "named"}));
    calls.clear();
    e.RemoveAllListeners();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ring"}));
    EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(EventList, AListenerAddedDuringInvokeWaitsForTheNextOne) {
    Scene3 s;
    EventList e;
    // The listener adds another B.Ring each time it runs. The second Invoke therefore has one from
    // the first round and adds one more, but just one B.Ring is expected in the log.
    e.AddListener(s.a, "adder", [&] {
        calls.push_back("adder");
        e.AddListener(s.b, &Bell::Ring);
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "B.Ring"}));
}

// Boom throws, so Invoke has to catch the exception for each call; otherwise B.Ring would not be
// reached and the test would end with the exception.
TEST(EventList, AFailingCallIsLoggedAndTheRestStillRun) {
    Scene3 s;
    EventList e;
    e.AddEntry(s.a, Reg().Find("Bell")->FindOp("Boom"));
    e.AddEntry(s.b, s.ring);
    Log::SetEnabled(false);
    e.Invoke();
    Log::SetEnabled(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Ring"}));
}
