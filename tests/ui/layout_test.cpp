/*
 * Checks where UI elements land on screen and which quads they produce. The layout tests place
 * rectangles, run Layout() and compare screenRect(), whose y grows upwards; the drawing tests run
 * a whole Step() and read the draw list, whose y grows downwards. Sizes are in canvas units that
 * the canvas scale turns into pixels, so a test that wants one unit per pixel sets the reference
 * resolution to the screen size.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine::test {

namespace {
void ExpectRect(const UIRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}
}  // namespace

// A top-right corner badge and a bar stretched along the bottom with offsets, at the reference size and
// on a narrower phone screen matched on height.
TEST(Layout, AnchorsFollowTheScreenAtTwoSizes) {
    struct Case {
        Vec2 screen;
        float scale;
    };
    // The second screen is half the 1080 reference in height, and matching on height alone gives
    // 0.5. The badge, 100 by 50 and 20 units in from the corner, then runs from (1220, 505) to
    // (1270, 530).
    for (Case c : {Case{{1920, 1080}, 1.0f}, Case{{1280, 540}, 0.5f}}) {
        UIWorld w(c.screen);
        auto* canvas = w.Canvas();
        canvas->GetComponent<Canvas>()->matchWidthOrHeight = 1;
        auto* badge = w.Rect(canvas, "Badge", {-20, -20}, {100, 50});
        auto* b = badge->GetComponent<RectTransform>();
        b->anchorMin = b->anchorMax = b->pivot = Vec2(1, 1);
        auto* bar = w.Rect(canvas, "Bar", {0, 0}, {0, 0});
        auto* r = bar->GetComponent<RectTransform>();
        r->anchorMin = Vec2(0, 0);
        r->anchorMax = Vec2(1, 0);
        // Offsets are measured from the anchors: 10 in from the left and right edges, and from 5
        // to 85 above the bottom, where both y anchors sit. They read back unscaled below.
        r->SetOffsetMin({10, 5});
        r->SetOffsetMax({-10, 85});
        w.ui.Layout();
        Vec2 s = c.screen;
        float k = c.scale;
        ExpectRect(b->screenRect(), s - Vec2(120, 70) * k, s - Vec2(20, 20) * k);
        ExpectRect(r->screenRect(), Vec2(10, 5) * k, Vec2(s.x - 10 * k, 85 * k));
        EXPECT_EQ(r->offsetMin(), Vec2(10, 5));
        EXPECT_EQ(r->offsetMax(), Vec2(-10, 85));
    }
}

TEST(Layout, ChildrenFollowTheParentsScaleAboutItsPivot) {
    UIWorld w;
    auto* canvas = w.Canvas();
    auto* panel = w.Rect(canvas, "Panel", {0, 0}, {400, 200});
    auto* child = w.Rect(panel, "Child", {100, 0}, {50, 50});
    panel->transform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    w.ui.Layout();
    UIRect r = child->GetComponent<RectTransform>()->screenRect();
    // About the panel's centre at (960, 540), the child's offset of 100 shrinks to 50 and its
    // half-size of 25 to 12.5.
    ExpectRect(r, Vec2(960 + 50 - 12.5f, 540 - 12.5f), Vec2(960 + 50 + 12.5f, 540 + 12.5f));
}

TEST(Layout, MatchBlendsWidthAndHeightInLogSpace) {
    Canvas c;
    c.matchWidthOrHeight = 0.5f;
    // twice as wide, same height: sqrt(2 * 1)
    EXPECT_NEAR(c.ScaleFor({3840, 1080}), std::sqrt(2.0f), 1e-4f);
    c.matchWidthOrHeight = 0;
    // A match of 0 uses the width alone: 960 / 1920, whatever the height.
    EXPECT_NEAR(c.ScaleFor({960, 2000}), 0.5f, 1e-5f);
}

TEST(Draw, QuadsAreInYDownPixelsInDrawOrder) {
    UIWorld w({200, 100});
    auto* canvas = w.Canvas();
    canvas->GetComponent<Canvas>()->referenceResolution = {200, 100};
    auto* back = w.Rect(canvas, "Back", {0, 0}, {200, 100});
    back->GetComponent<Image>()->color = Color(1, 0, 0);
    auto* front = w.Rect(canvas, "Front", {0, 0}, {20, 10});
    auto* fr = front->GetComponent<RectTransform>();
    fr->anchorMin = fr->anchorMax = fr->pivot = Vec2(0, 1);  // top left
    front->GetComponent<Image>()->color = Color(0, 0, 1, 0.5f);
    w.Step();
    const auto& list = w.ui.drawList();
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_EQ(list.batches[0].quads.size(), 2u);
    // Both images share one batch, so the index is the draw order: 0 is Back, 1 is Front.
    const UIQuad& q = list.batches[0].quads[1];
    EXPECT_EQ(q.pos[0], Vec2(0, 0));
    EXPECT_EQ(q.pos[2], Vec2(20, 10));
    EXPECT_EQ(q.color, Color(0, 0, 1, 0.5f));
}

TEST(Draw, CanvasGroupAlphaMultipliesDownTheTree) {
    UIWorld w;
    auto* canvas = w.Canvas();
    auto* panel = w.Rect(canvas, "Panel", {0, 0}, {100, 100});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = w.Rect(panel, "Inner", {0, 0}, {50, 50});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->GetComponent<Image>()->color.a = 0.8f;
    w.Step();
    auto& quads = w.ui.drawList().batches.at(0).quads;
    ASSERT_EQ(quads.size(), 2u);
    // Both groups multiply the image's own alpha: 0.8 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.2f);
}

TEST(Draw, HorizontalAndRadialFillCoverTheRightArea) {
    UIWorld w({100, 100});
    auto* canvas = w.Canvas();
    canvas->GetComponent<Canvas>()->referenceResolution = {100, 100};
    auto* bar = w.Rect(canvas, "Bar", {0, 0}, {100, 100});
    auto* img = bar->GetComponent<Image>();
    img->type = ImageType::Filled;
    img->fillAmount = 0.25f;
    w.Step();
    // Taken by value, so it does not depend on the draw list that the next Step() changes.
    auto quads = w.ui.drawList().batches.at(0).quads;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].pos[1].x - quads[0].pos[0].x, 25);

    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.5f;
    w.Step();
    quads = w.ui.drawList().batches.at(0).quads;
    float area = 0;  // each quad is a triangle (centre, a, b, b)
    for (auto& q : quads) {
        Vec2 a = q.pos[1] - q.pos[3], b = q.pos[2] - q.pos[3];
        area += std::abs(a.x * b.y - a.y * b.x) / 2;
    }
    EXPECT_NEAR(area, 5000, 1);
}

TEST(Draw, TextWrapsAndDrawsGlyphsFromTheAtlas) {
    UIWorld w;
    auto* canvas = w.Canvas();
    auto* label = w.Rect(canvas, "Label", {0, 0}, {200, 300}, false);
    auto* t = label->AddComponent<Text>();
    t->fontSize = 40;
    t->text = "wide <b>bold</b> words wrap here";
    w.Step();
    ASSERT_GE(t->lines().size(), 2u);
    for (auto& l : t->lines()) EXPECT_EQ(l.find(U'<'), std::u32string::npos);
    auto& b = w.ui.drawList().batches.at(0);
    EXPECT_EQ(b.texture, w.ui.glyphs().image());
    // 4 + 4 + 5 + 4 + 4, with nothing added for the tags.
    EXPECT_EQ(b.quads.size(), 21u);  // the letters; spaces draw nothing
}

}  // namespace engine::test
