/*
 * Lays out a string as lines of glyphs and draws one quad for each glyph with a visible size.
 * Populate works in stages: it expands the styled runs into items, wraps these into lines,
 * measures line heights, then aligns and draws. Layout runs in screen pixels with y up, and
 * positions are divided by the canvas scale only when the quads are built. Nothing but the plain
 * text of the lines is kept between draws.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

namespace {

struct Item {
    char32_t cp;
    FontFace face;
    int px;
    Color color;
    const Glyph* glyph;
};

struct Line {
    std::vector<Item> items;
    float width = 0, ascent = 0, height = 0;
};

FontFace FaceOf(const TextStyle& s) {
    return s.bold ? (s.italic ? FontFace::BoldItalic : FontFace::Bold) : (s.italic ? FontFace::Italic : FontFace::Regular);
}

}  // namespace

void Text::Populate(UIDrawContext& ctx, const RectTransform& rt, float alpha) {
    lines_.clear();
    if (text.empty()) return;
    Color base = DrawColor(alpha);
    GlyphAtlas& atlas = ctx.glyphs();
    // Glyphs are rasterised at screen resolution and placed in canvas units.
    const float scale = std::max(ctx.canvasScale, 1e-3f);
    std::vector<Item> items;
    for (auto& run : ParseRichText(text, richText)) {
        FontFace face = FaceOf(run.style);
        // A font size of 32 at scale 1.5 asks the atlas for 48 pixel glyphs; the minimum of 1
        // covers tiny sizes.
        int px = std::max(1, int(std::lround((run.style.size > 0 ? run.style.size : fontSize) * scale)));
        Color c = run.style.hasColor ? Color(run.style.color.r * stateTint.r, run.style.color.g * stateTint.g,
                                             run.style.color.b * stateTint.b, run.style.color.a * base.a)
                                     : base;
        // Items keep these glyph pointers while later characters are fetched, so the atlas must
        // leave them in place until the quads are built. A newline has no glyph and only ends a
        // line.
        for (char32_t cp : run.text)
            items.push_back({cp, face, px, c, cp == U'\n' ? nullptr : atlas.Get(font, face, px, cp)});
    }

    // Greedy wrapping at spaces; a word wider than the line breaks between characters.
    const UIRect r = rt.rect();
    const float maxW = horizontalOverflow == HorizontalWrap::Wrap ? r.size().x * scale : 1e30f;
    std::vector<Line> lines(1);
    auto adv = [](const Item& it) { return it.glyph ? it.glyph->advance : 0.0f; };
    size_t i = 0;
    while (i < items.size()) {
        if (items[i].cp == U'\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        // The next piece is one space or a whole word, from i up to j, with width w.
        size_t j = i;
        float w = 0;
        if (items[i].cp == U' ') {
            w = adv(items[i]);
            j = i + 1;
        } else {
            while (j < items.size() && items[j].cp != U' ' && items[j].cp != U'\n') w += adv(items[j++]);
        }
        Line& ln = lines.back();
        if (ln.width + w > maxW && !ln.items.empty()) {
            if (items[i].cp == U' ') {  // a space at the break is dropped
                ++i;
                continue;
            }
            lines.emplace_back();
            // i has not moved, so the same word is tried again on the new line.
            continue;
        }
        if (w > maxW) {  // a word longer than a whole line
            // An empty line takes one character even if that is too wide; without this, a box
            // narrower than a glyph would loop forever.
            while (i < j && (lines.back().items.empty() || lines.back().width + adv(items[i]) <= maxW)) {
                lines.back().width += adv(items[i]);
                lines.back().items.push_back(items[i++]);
            }
            if (i < j) lines.emplace_back();
            continue;
        }
        for (; i < j; ++i) ln.items.push_back(items[i]);
        ln.width += w;
    }

    // Line heights from the largest size on each line.
    LineMetrics defaultM;
    int defaultPx = std::max(1, int(std::lround(fontSize * scale)));
    atlas.Metrics(font, FontFace::Regular, defaultPx, defaultM);
    float total = 0;
    for (auto& ln : lines) {
        // Starting from the label's own font size gives empty lines a height too.
        ln.ascent = defaultM.ascent;
        float h = defaultM.height();
        for (auto& it : ln.items) {
            LineMetrics m;
            if (atlas.Metrics(font, it.face, it.px, m)) {
                ln.ascent = std::max(ln.ascent, m.ascent);
                h = std::max(h, m.height());
            }
        }
        ln.height = h * lineSpacing;
        total += ln.height;
    }

    // This relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so col is
    // 2 and row is 1.
    int col = int(alignment) % 3, row = int(alignment) / 3;
    const float boxW = r.size().x * scale, boxH = r.size().y * scale;
    // In a box 100 high, 40 of text starts at 70 for the middle row, leaving 30 above and below.
    float y = row == 0 ? boxH : row == 1 ? (boxH + total) * 0.5f : total;  // top of the first line, y up
    const glm::mat3& m = rt.toScreen();
    auto tex = std::static_pointer_cast<const Image2D>(atlas.image());
    for (auto& ln : lines) {
        std::u32string plain;
        for (auto& it : ln.items) plain.push_back(it.cp);
        lines_.push_back(plain);
        // The half pixel of slack keeps a last line that misses the box only by rounding.
        if (verticalOverflow == VerticalWrap::Truncate && y - ln.height < -0.5f) break;
        float x = col == 0 ? 0 : col == 1 ? (boxW - ln.width) * 0.5f : boxW - ln.width;
        float baseline = y - ln.ascent;
        for (auto& it : ln.items) {
            const Glyph* g = it.glyph;
            if (g && g->size.x > 0) {
                Vec2 p0 = Vec2(x + g->bearing.x, baseline + g->bearing.y - g->size.y) / scale;
                Vec2 p1 = p0 + g->size / scale;
                Vec2 local[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
                Vec2 corners[4];
                for (int k = 0; k < 4; ++k) corners[k] = Vec2(m * Vec3(r.min + local[k], 1));
                // The corners run from bottom left to bottom right, top right and top left. The
                // larger v belongs to the bottom, as v grows downwards while y grows upwards.
                Vec2 uv[4] = {{g->uvMin.x, g->uvMax.y}, g->uvMax, {g->uvMax.x, g->uvMin.y}, g->uvMin};
                ctx.Quad(tex, corners, uv, it.color);
            }
            x += adv(it);
        }
        y -= ln.height;
    }
}

}  // namespace engine
