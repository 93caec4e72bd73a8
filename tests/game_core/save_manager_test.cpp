/*
 * Tests the cash balance, which lives in the preference store, and the labels that show it. A test
 * seeds the store where needed, creates a manager wired to two labels, changes the balance and
 * reads both store and labels.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/text.h"
#include "game/frontend/pref_keys.h"
#include "game/frontend/save_manager.h"
#include "rig.h"

using namespace engine;
using game::SaveManager;
namespace PrefKeys = game::PrefKeys;

namespace {

struct CashRig : gamecore_test::GameRig {
    Text* a = world.CreateGameObject("CashA")->AddComponent<Text>();
    Text* b = world.CreateGameObject("CashB")->AddComponent<Text>();
    // The object stays inactive until its labels are assigned, so the manager wakes with the full
    // list and can write the starting balance to it.
    SaveManager* Make() {
        auto* go = world.CreateGameObject("Save");
        go->SetActive(false);
        auto* s = go->AddComponent<SaveManager>();
        s->Cashtxt = {a, b};
        go->SetActive(true);
        return s;
    }
};

}  // namespace

TEST(SaveManager, FreshInstallationShowsZeroOnEveryLabel) {
    CashRig r;
    SaveManager* s = r.Make();
    EXPECT_EQ(s->Cash(), 0);
    EXPECT_EQ(r.a->text, "$0");
    EXPECT_EQ(r.b->text, "$0");
    EXPECT_EQ(SaveManager::Instance(r.world), s);
}

// The argument is a change and not a new balance: 20 with 50 gives 70, and 100 with -30 also gives
// 70.
TEST(SaveManager, SettingCashAddsToTheBalanceAndRelabels) {
    struct Case {
        int start, change, want;
        const char* label;
    } cases[] = {
        {20, 50, 70, "$70"},
        {100, -30, 70, "$70"},
        {10, -25, -15, "$-15"},  // nothing here stops a negative balance; buyers check HaveCash first
        {1234567, 0, 1234567, "$1234567"},
    };
    for (auto& c : cases) {
        CashRig r;
        r.SetPref(PrefKeys::Cash, c.start);
        SaveManager* s = r.Make();
        s->SetCash(c.change);
        EXPECT_EQ(r.Pref(PrefKeys::Cash), c.want) << c.start << " + " << c.change;
        EXPECT_EQ(r.a->text, c.label);
        EXPECT_EQ(r.b->text, c.label);
    }
}

TEST(SaveManager, BalanceSaturatesInsteadOfWrapping) {
    CashRig r;
    SaveManager* s = r.Make();
    const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
    // Written directly to the store after the manager woke, so AddCash must read the current value
    // and not a remembered one. Adding 100 would pass the int limit by 95; the result stays at the
    // limit.
    r.SetPref(PrefKeys::Cash, max - 5);
    s->AddCash(100);
    EXPECT_EQ(s->Cash(), max);
    r.SetPref(PrefKeys::Cash, min + 5);
    s->AddCash(-100);
    EXPECT_EQ(s->Cash(), min);
}

TEST(SaveManager, HaveCashIsAnInclusiveSignedComparison) {
    CashRig r;
    r.SetPref(PrefKeys::Cash, 70);
    SaveManager* s = r.Make();
    EXPECT_TRUE(s->HaveCash(70));
    EXPECT_FALSE(s->HaveCash(71));
    EXPECT_TRUE(s->HaveCash(0));
    EXPECT_TRUE(s->HaveCash(-5));
}

// The second manager's deposit is visible through the first because neither keeps a balance of its
// own.
TEST(SaveManager, EverySaveManagerReadsTheSameStoreAndTheFirstStaysRegistered) {
    CashRig r;
    SaveManager* first = r.Make();
    SaveManager* second = r.Make();
    second->AddCash(40);
    EXPECT_EQ(first->Cash(), 40);
    EXPECT_EQ(SaveManager::Instance(r.world), first);
}
