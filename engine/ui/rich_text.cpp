/*
 * Turns UI strings with bold, italic, color and size tags into styled runs, and decodes UTF-8.
 * Walk does the scanning for ParseRichText, VisibleLength and RichTextPrefix: it keeps the stack
 * of open tags and calls back for visible text and for accepted tags. The first builds runs from
 * these calls, the second counts the text calls, and the third copies bytes until enough
 * characters are out. Because they share Walk, they agree on what is a tag and what counts as one
 * character.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The high bits of the lead byte tell how many continuation bytes follow; a stray
        // continuation byte or an invalid lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The last byte of the sequence, at i + extra, must lie inside the string; for single
        // bytes the added 1 keeps this test false.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);  // a broken byte shows as a replacement, it never eats what follows
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. The bytes C3 A9 give 3 here, then 3 << 6 | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    float size = 0;
    size_t length = 0;  // bytes in the source
};

bool ParseColor(std::string v, Color& out) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    static const std::map<std::string, Color> names = {
        {"red", {1, 0, 0}},       {"green", {0, 0.5f, 0}}, {"blue", {0, 0, 1}},      {"white", {1, 1, 1}},
        {"black", {0, 0, 0}},     {"yellow", {1, 0.92f, 0.016f}}, {"cyan", {0, 1, 1}}, {"magenta", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}}, {"orange", {1, 0.65f, 0}},
        {"purple", {0.5f, 0, 0.5f}}, {"brown", {0.65f, 0.16f, 0.16f}}, {"lime", {0, 1, 0}}};
    if (auto it = names.find(v); it != names.end()) {
        out = it->second;
        return true;
    }
    // Checking the length first also turns away an empty value before its first character is
    // looked at.
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    // Reads two hex digits as a value from 0 to 1: #FF8000 gives 1, 128 / 255 = 0.502 and 0, with
    // alpha 1 because there is no fourth pair.
    auto ch = [&](size_t i) { return float(std::strtol(v.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
    out = Color(ch(1), ch(3), ch(5), v.size() == 9 ? ch(7) : 1.0f);
    return true;
}

// A well-formed tag at s[pos] ('<').
bool MatchTag(const std::string& s, size_t pos, Tag& tag) {
    size_t end = s.find('>', pos);
    if (end == std::string::npos) return false;
    std::string body = s.substr(pos + 1, end - pos - 1);
    tag.length = end - pos + 1;
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) body = body.substr(1);
    std::string name = body, value;
    if (auto eq = body.find('='); eq != std::string::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
    }
    if (tag.closing && !value.empty()) return false;
    if (name == "b" && value.empty()) tag.kind = TagKind::Bold;
    else if (name == "i" && value.empty()) tag.kind = TagKind::Italic;
    else if (name == "color") {
        tag.kind = TagKind::Color;
        if (!tag.closing && !ParseColor(value, tag.color)) return false;
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (!tag.closing) {
            char* e = nullptr;
            tag.size = std::strtof(value.c_str(), &e);
            // strtof stops at the first character it cannot use, so 12px is refused because e then
            // points at the p.
            if (value.empty() || *e != '\0' || tag.size <= 0) return false;
        }
    } else {
        return false;
    }
    return true;
}

// Walks the string: onText for visible bytes (one code point at a time), onTag for tags taken as tags.
template <class Text, class TagFn>
void Walk(const std::string& s, bool rich, Text&& onText, TagFn&& onTag) {
    std::vector<Tag> open;
    for (size_t i = 0; i < s.size();) {
        Tag t;
        if (rich && s[i] == '<' && MatchTag(s, i, t)) {
            bool take = true;
            if (t.closing) {
                take = false;
                // Searches from the innermost tag outwards and removes just the match, so
                // overlapping tags work: after opening b, opening i and closing b, the italic is
                // still open.
                for (size_t k = open.size(); k-- > 0;)
                    if (open[k].kind == t.kind) {
                        open.erase(open.begin() + long(k));
                        take = true;
                        break;
                    }
            } else {
                open.push_back(t);
            }
            // A closing tag without a match is not taken: its '<' goes out as text below and
            // scanning resumes at the next character.
            if (take) {
                onTag(t, open, i);
                i += t.length;
                continue;
            }
        }
        unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string must not reach past it.
        n = std::min(n, s.size() - i);
        if (!onText(i, n)) return;
        i += n;
    }
}

TextStyle StyleOf(const std::vector<Tag>& open) {
    TextStyle st;
    // Outer tags come first in the stack, so an inner color or size overrides the outer one, while
    // bold and italic add up.
    for (auto& t : open) {
        if (t.kind == TagKind::Bold) st.bold = true;
        if (t.kind == TagKind::Italic) st.italic = true;
        if (t.kind == TagKind::Color) st.hasColor = true, st.color = t.color;
        if (t.kind == TagKind::Size) st.size = t.size;
    }
    return st;
}

const char* CloseOf(TagKind k) {
    switch (k) {
    case TagKind::Bold: return "</b>";
    case TagKind::Italic: return "</i>";
    case TagKind::Color: return "</color>";
    default: return "</size>";
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& s, bool rich) {
    std::vector<TextRun> runs(1);
    std::string pending;
    auto flush = [&] {
        if (!pending.empty()) runs.back().text += DecodeUtf8(pending);
        pending.clear();
    };
    Walk(
        s, rich,
        [&](size_t i, size_t n) {
            pending.append(s, i, n);
            return true;
        },
        [&](const Tag&, const std::vector<Tag>& open, size_t) {
            flush();
            // Tags in a row reuse the run that is still empty, so a new run starts only once there
            // is text before the tag.
            if (!runs.back().text.empty()) runs.emplace_back();
            runs.back().style = StyleOf(open);
        });
    flush();
    // A tag at the end leaves an empty run behind, which is dropped. One run stays even for an
    // empty string, so the result is never an empty list.
    if (runs.size() > 1 && runs.back().text.empty()) runs.pop_back();
    return runs;
}

int VisibleLength(const std::string& s, bool rich) {
    int n = 0;
    Walk(
        s, rich,
        [&](size_t, size_t) {
            ++n;
            return true;
        },
        [](const Tag&, const std::vector<Tag>&, size_t) {});
    return n;
}

std::string RichTextPrefix(const std::string& s, int count, bool rich) {
    std::string out;
    int shown = 0;
    std::vector<TagKind> open;
    Walk(
        s, rich,
        [&](size_t i, size_t n) {
            // Returning false ends the walk at the first character beyond count; tags before that
            // point have already been copied.
            if (shown >= count) return false;
            out.append(s, i, n);
            ++shown;
            return true;
        },
        [&](const Tag& t, const std::vector<Tag>& stack, size_t i) {
            // Tags before the next shown character come whole; a closing tag right after the last
            // shown character is kept too.
            if (shown > count) return;
            out.append(s, i, t.length);
            // The stack already includes the effect of this tag. It belongs to Walk, so the kinds
            // are copied for use after Walk has returned.
            open.clear();
            for (auto& o : stack) open.push_back(o.kind);
        });
    // Innermost first, so that the added tags nest. With Hi inside bold tags and a count of 1, the
    // result is the opening tag, H and this closing tag.
    for (size_t k = open.size(); k-- > 0;) out += CloseOf(open[k]);
    return out;
}

}  // namespace engine
