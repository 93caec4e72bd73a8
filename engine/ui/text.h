#pragma once
// A label: a string (rich-text tags optional) laid out in the rectangle with wrapping and alignment,
// drawn as glyph quads from the UI's atlas.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;
    std::string font = GlyphAtlas::kDefaultFamily;
    float fontSize = 32;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Overflow;
    float lineSpacing = 1;
    bool richText = true;

    Text() { raycastTarget = false; }
    void SetText(const std::string& t) { text = t; }
    void Populate(UIDrawContext& ctx, const RectTransform& rt, float alpha) override;

    // The laid out lines of the last draw, as plain text (for tests and tools).
    const std::vector<std::u32string>& lines() const { return lines_; }

private:
    std::vector<std::u32string> lines_;
};

}  // namespace engine
