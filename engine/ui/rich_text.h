#pragma once
// Rich-text tags in UI strings: <b>, <i>, <color=#rrggbb[aa] or a name>, <size=N>. A tag that is not
// one of these, or a closing tag with nothing open, is plain text, so a stray '<' is never lost.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct TextStyle {
    bool bold = false, italic = false;
    bool hasColor = false;
    Color color;
    float size = 0;  // 0: the text's own font size
};

struct TextRun {
    std::u32string text;
    TextStyle style;
};

std::vector<TextRun> ParseRichText(const std::string& utf8, bool rich = true);
// Characters that show (code points outside tags).
int VisibleLength(const std::string& utf8, bool rich = true);
// The first n visible characters, with every tag before them kept whole and the tags still open
// closed again, so a typed-out string never shows half a tag.
std::string RichTextPrefix(const std::string& utf8, int n, bool rich = true);

std::u32string DecodeUtf8(const std::string& s);

}  // namespace engine
