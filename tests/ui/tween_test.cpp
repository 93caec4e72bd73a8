/*
 * Checks rich text parsing, tweens and easing curves. The first two are linked: a text tween shows
 * a growing prefix of its string, measured in visible characters, with open tags closed so that
 * the label can be drawn at any moment. TweenWorld holds one label and advances in steps of 1/60
 * s, and its tweens ease linearly, so expected values follow directly from the elapsed time.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "engine/ui/tween.h"
#include "ui_fixture.h"

namespace engine::test {

TEST(RichText, PrefixKeepsTagsWholeAndClosesThem) {
    const std::string s = "Hi <b>big <color=#ff0000>red</color></b> end";
    struct Case {
        int n;
        const char* want;
    };
    // Only the 14 characters of "Hi big red end" count, not the tags. At 3 the bold tag that comes
    // next is already opened and closed again; at 8, one letter follows the 7 of "Hi big ".
    for (Case c : {Case{0, ""}, Case{3, "Hi <b></b>"}, Case{5, "Hi <b>bi</b>"},
                   Case{8, "Hi <b>big <color=#ff0000>r</color></b>"},
                   Case{14, "Hi <b>big <color=#ff0000>red</color></b> end"}}) {
        EXPECT_EQ(RichTextPrefix(s, c.n), c.want) << c.n;
    }
    EXPECT_EQ(VisibleLength(s), 14);
}

TEST(RichText, UnknownOrUnmatchedTagsAreText) {
    EXPECT_EQ(VisibleLength("a < b"), 5);
    EXPECT_EQ(VisibleLength("<x>"), 3);
    EXPECT_EQ(VisibleLength("</b>"), 4);
    // A colour that cannot be read turns both of its tags into plain text, 21 characters in all.
    EXPECT_EQ(VisibleLength("<color=nope>x</color>"), 12 + 1 + 8);
    auto runs = ParseRichText("a<size=20><i>b</i></size>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].style.italic);
    EXPECT_EQ(runs[1].style.size, 20);
    EXPECT_EQ(VisibleLength("h\xC3\xA9llo"), 5);  // é is one character
}

struct TweenWorld : UIWorld {
    GameObject* go;
    Text* text;
    TweenWorld() {
        go = Rect(Canvas(), "Label", {0, 0}, {400, 100}, false);
        text = go->AddComponent<Text>();
    }
    TweenAnimation* Add(TweenKind kind, const char* id, float duration) {
        auto* t = go->AddComponent<TweenAnimation>();
        t->kind = kind;
        t->id = id;
        t->duration = duration;
        t->ease = Ease::Linear;
        return t;
    }
    void Seconds(double s) {
        for (int i = 0; i < int(std::lround(s * 60)); ++i) world.Step(1.0 / 60);
    }
};

TEST(TextTween, TypesOutOverTheDurationWithRichTags) {
    TweenWorld w;
    auto* t = w.Add(TweenKind::Text, "type", 1.0f);
    t->text = "ab<b>cd</b>e";  // five characters: one every 0.2 s
    w.Step();                 // starts from the empty string
    EXPECT_EQ(w.text->text, "");
    struct Case {
        double at;
        const char* want;
    };
    double now = 1.0 / 60;
    for (Case c : {Case{0.3, "a"}, Case{0.5, "ab<b></b>"}, Case{0.7, "ab<b>c</b>"}, Case{1.1, "ab<b>cd</b>e"}}) {
        // Case times count from the start, so the wait is the difference from the last one. At 0.5
        // s, 0.5 / 0.2 = 2.5 shows two whole characters.
        w.Seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(w.text->text, c.want) << c.at;
    }
    // A restart begins from the empty string again.
    t->Restart();
    EXPECT_EQ(w.text->text, "");
    w.Seconds(0.5);
    EXPECT_EQ(w.text->text, "ab<b></b>");
}

TEST(Tween, RestartByIdDrivesOnlyThatIdOnThisObject) {
    TweenWorld w;
    w.go->AddComponent<CanvasGroup>();
    auto* open = w.Add(TweenKind::Scale, "IsOpen", 0.5f);
    open->from = Vec3(0);
    open->to = Vec3(1);
    open->autoPlay = false;
    auto* close = w.Add(TweenKind::Fade, "IsClose", 0.5f);
    close->fromAlpha = 1;
    close->toAlpha = 0;
    close->autoPlay = false;
    w.Step();
    EXPECT_FALSE(open->isPlaying());
    // With autoPlay off, the from value of 0 must not touch the object yet.
    EXPECT_EQ(w.go->transform().localScale(), Vec3(1));

    open->RestartById("IsOpen");
    EXPECT_TRUE(open->isPlaying());
    EXPECT_FALSE(close->isPlaying());
    EXPECT_EQ(w.go->transform().localScale(), Vec3(0));  // the from value at once, no flash
    w.Seconds(0.25);
    EXPECT_NEAR(w.go->transform().localScale().x, 0.5f, 0.02f);
    open->CompleteById("IsOpen");
    EXPECT_TRUE(open->isComplete());
    EXPECT_EQ(w.go->transform().localScale(), Vec3(1));
    // Restarting a completed tween runs it again.
    open->RestartById("IsOpen");
    w.Seconds(0.1);
    EXPECT_LT(w.go->transform().localScale().x, 0.5f);
    // The fade sits on the same object under another id, so the restarts leave alpha alone.
    EXPECT_FLOAT_EQ(w.go->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST(Tween, DelayLoopsYoyoAndCompletionListeners) {
    TweenWorld w;
    auto* rt = w.go->GetComponent<RectTransform>();
    // A delay of 0.5 s and two passes of 0.5 s make 1.5 s: x reaches 100 at 1.0, is halfway back
    // at 1.25 and is home by 1.5.
    auto* t = w.Add(TweenKind::AnchorMove, "m", 0.5f);
    t->from = Vec3(0);
    t->to = Vec3(100, 0, 0);
    t->delay = 0.5f;
    t->loops = 2;
    t->loopType = LoopType::Yoyo;
    int done = 0;
    t->onComplete.push_back([&] { ++done; });
    w.Seconds(0.5);
    EXPECT_NEAR(rt->anchoredPosition.x, 0, 1);
    w.Seconds(0.5);
    EXPECT_NEAR(rt->anchoredPosition.x, 100, 1);
    w.Seconds(0.25);
    EXPECT_NEAR(rt->anchoredPosition.x, 50, 2);
    w.Seconds(0.5);
    EXPECT_NEAR(rt->anchoredPosition.x, 0, 0.01f);
    // Completion is reported once for the whole run, not once per loop.
    EXPECT_EQ(done, 1);
    // Backwards from the end runs it back to the start without completing again.
    t->PlayBackward();
    w.Seconds(1.5);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->isPlaying());
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
    // Walks the enum by number, so a curve is covered only if its value lies between these two.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(Ease(e), 0), 0, 1e-4f) << e;
        EXPECT_NEAR(Evaluate(Ease(e), 1), 1, 1e-4f) << e;
    }
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    // The first half of the curve is 2 * t^2, so 2 * 0.0625 = 0.125.
    EXPECT_NEAR(Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
}

}  // namespace engine::test
