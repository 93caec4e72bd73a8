/*
 * Pins down the rules of the callback lists that the game manager walks once per frame and once
 * per physics step. Tickers join the frame list when enabled and leave it when disabled, and each
 * call writes a label into a journal, so a frame's journal is the exact order of calls. The tests
 * change the list before and during a walk, destroy targets or the manager, and compare journals.
 * The manager has to exist before a ticker is enabled, or the ticker joins nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/game_manager.h"
#include "game/core/update_optimizer.h"

using namespace engine;
using game::BoundCallback;
using game::GameManager;

namespace {

// A per-frame participant that joins when enabled and leaves when disabled, like the HUD does.
class Ticker : public Component, public game::IUpdateOptimizer {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> onTick;

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override { GameManager::AddTick(world(), Self()); }
    void RemoveUpdate() override { GameManager::RemoveTick(world(), Self()); }
    void TickUpdate() override {
        // The label is written before onTick runs, so a tick that throws or removes itself still
        // appears in the journal.
        if (journal) journal->push_back(label);
        if (onTick) onTick();
    }
    // Builds a new callback on each call. Removal still works because entries are matched by
    // target and operation, not by identity.
    BoundCallback Self() { return BoundCallback::Bind<&Ticker::TickUpdate>(this); }
};

struct Rig {
    World w;
    std::vector<std::string> journal;
    // Declared after w, which it needs, and created before any ticker so that enabling one finds a
    // manager to join.
    GameManager* gm = w.CreateGameObject("GameManager")->AddComponent<GameManager>();

    Ticker* Add(const std::string& label) {
        auto* t = w.CreateGameObject(label)->AddComponent<Ticker>();
        t->journal = &journal;
        t->label = label;
        return t;
    }
    std::vector<std::string> Frame() {
        // Clearing first makes the result the calls of this one step, not a running history.
        journal.clear();
        w.Step(1.0 / 60);
        return journal;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(UpdateList, RemovesTheLastEqualEntryAndBecomesNoListWhenEmpty) {
    World w;
    auto* a = w.CreateGameObject("a")->AddComponent<Ticker>();
    auto* b = w.CreateGameObject("b")->AddComponent<Ticker>();
    game::UpdateList list;
    EXPECT_TRUE(list.isNull());
    list.Invoke();  // nothing to call
    list.Add(a->Self());
    list.Add(b->Self());
    list.Add(a->Self());
    EXPECT_TRUE(list.Remove(a->Self()));
    std::vector<std::string> j;
    // The journal can be attached this late because the entries hold the tickers themselves, not
    // copies of their fields.
    a->journal = b->journal = &j;
    a->label = "a";
    b->label = "b";
    list.Invoke();
    EXPECT_EQ(j, (Names{"a", "b"}));  // the later "a" went, the first stayed
    EXPECT_FALSE(list.Remove(BoundCallback::Bind<&Ticker::AddUpdate>(a)));  // same target, other op
    EXPECT_TRUE(list.Remove(a->Self()));
    EXPECT_TRUE(list.Remove(b->Self()));
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(list.Remove(b->Self()));
}

TEST(GameManagerDispatch, WalksTheListOncePerFrameInOrder) {
    Rig r;
    r.Add("a");
    r.Add("b");
    EXPECT_EQ(r.Frame(), (Names{"a", "b"}));
    EXPECT_EQ(r.Frame(), (Names{"a", "b"}));
}

TEST(GameManagerDispatch, ParticipantEnabledDuringAWalkStartsNextFrame) {
    Rig r;
    Ticker* late = r.Add("late");
    late->gameObject().SetActive(false);
    Ticker* a = r.Add("a");
    // late joins while the walk is under way. The walk keeps to the list as it stood at the start,
    // so late is first called in the next frame, behind a.
    a->onTick = [&] { late->gameObject().SetActive(true); };
    EXPECT_EQ(r.Frame(), (Names{"a"}));
    a->onTick = nullptr;
    EXPECT_EQ(r.Frame(), (Names{"a", "late"}));
}

TEST(GameManagerDispatch, ParticipantDisabledDuringAWalkBeforeItsTurnIsStillCalledThenNeverAgain) {
    Rig r;
    Ticker* a = r.Add("a");
    Ticker* b = r.Add("b");
    // b leaves the list before its turn, but the current walk still reaches it. Code that disables
    // a participant must expect one more tick in that frame.
    a->onTick = [&] { b->gameObject().SetActive(false); };
    EXPECT_EQ(r.Frame(), (Names{"a", "b"}));
    EXPECT_EQ(r.Frame(), (Names{"a"}));
}

TEST(GameManagerDispatch, ParticipantRemovingItselfFinishesTheWalk) {
    Rig r;
    Ticker* a = r.Add("a");
    r.Add("b");
    // Taking out the entry being called must not shift b past the walk.
    a->onTick = [&] { a->RemoveUpdate(); };
    EXPECT_EQ(r.Frame(), (Names{"a", "b"}));
    EXPECT_EQ(r.Frame(), (Names{"b"}));
}

TEST(GameManagerDispatch, ParticipantAddedTwiceIsCalledTwiceAndOneRemovalLeavesOne) {
    Rig r;
    Ticker* a = r.Add("a");
    // Enabling made the first entry and this call adds a second, since the list does not filter
    // duplicates. Every add therefore needs its own removal.
    a->AddUpdate();
    EXPECT_EQ(r.Frame(), (Names{"a", "a"}));
    a->RemoveUpdate();
    EXPECT_EQ(r.Frame(), (Names{"a"}));
    a->RemoveUpdate();
    EXPECT_TRUE(r.gm->m_TickUpdate.isNull());
    EXPECT_EQ(r.Frame(), Names{});
}

TEST(GameManagerDispatch, PhysicsStepListRunsOncePerFixedStep) {
    Rig r;
    int ticks = 0;
    Ticker* t = r.Add("t");
    // Leaves the per-frame list, so that onTick counts physics steps alone.
    t->RemoveUpdate();
    t->onTick = [&] { ++ticks; };
    GameManager::AddFixedTick(r.w, t->Self());
    r.w.Step(0.1);  // five steps of 0.02
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(r.gm->m_TickUpdate.isNull());
}

TEST(GameManagerDispatch, WithoutAGameManagerParticipantsDoNothing) {
    World w;
    auto* t = w.CreateGameObject("t")->AddComponent<Ticker>();
    t->AddUpdate();
    t->gameObject().SetActive(false);
    w.Step(1.0 / 60);
    EXPECT_EQ(GameManager::Instance(w), nullptr);
}

TEST(GameManagerDispatch, DestroyedParticipantIsSkipped) {
    Rig r;
    Ticker* a = r.Add("a");
    r.Add("b");
    // a manager whose list still names a destroyed target must not call into freed memory
    r.gm->m_TickUpdate.Add(a->Self());
    // a was listed twice, so one removal on disabling still leaves an entry that names the
    // destroyed object.
    r.w.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(r.Frame(), (Names{"b"}));
}

TEST(GameManagerDispatch, ReloadedSceneRegistersAFreshManagerWithEmptyLists) {
    Rig r;
    r.Add("a");
    // The lists belong to the manager and go with it: a is still alive but is not carried over to
    // the new one.
    r.w.DestroyImmediate(&r.gm->gameObject());
    r.w.Step(1.0 / 60);
    auto* fresh = r.w.CreateGameObject("GameManager2")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(r.w), fresh);
    EXPECT_TRUE(fresh->m_TickUpdate.isNull());
}

TEST(GameManagerDispatch, AFailingParticipantDoesNotStopTheWalk) {
    Rig r;
    Ticker* a = r.Add("a");
    r.Add("b");
    // The exception must neither skip b nor escape from the world step, and a keeps its place in
    // the journal.
    a->onTick = [] { throw std::runtime_error("broken tick"); };
    EXPECT_EQ(r.Frame(), (Names{"a", "b"}));
}
