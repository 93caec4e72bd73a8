/*
 * Rasterises each glyph on first request, packs it into one image in rows from the top, and
 * answers later requests from a map. Parsed fonts sit in a process-wide cache behind a mutex,
 * while the pen, glyph map and image belong to each atlas. When space runs out, Get only raises a
 * flag and BeginFrame does the clearing, so texture coordinates handed out during a frame keep
 * their texels until the next one begins. STBTT_STATIC keeps the stb functions private to this
 * source file.
 */
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

// info points into data, so the bytes must stay in place and unchanged for as long as info is
// used.
struct GlyphAtlas::FontFile {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

namespace {

std::string FacePath(const std::string& family, FontFace face) {
    if (family.size() > 4 && family.substr(family.size() - 4) == ".ttf") return family;
    // Indexed by FontFace, so the order must follow that enum: Italic is 2 and gives "-Oblique".
    static const char* suffix[] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    return "/usr/share/fonts/truetype/dejavu/" + family + suffix[int(face)] + ".ttf";
}

// Font files are read once per process and shared by every World.
GlyphAtlas::FontFile* LoadFont(const std::string& path) {
    static std::mutex m;
    static std::map<std::string, std::unique_ptr<GlyphAtlas::FontFile>> cache;
    std::lock_guard lock(m);
    auto& slot = cache[path];
    // A failed load keeps its slot with ok false, so the file is not read again and the error is
    // logged once per path.
    if (!slot) {
        slot = std::make_unique<GlyphAtlas::FontFile>();
        std::ifstream in(path, std::ios::binary);
        slot->data.assign(std::istreambuf_iterator<char>(in), {});
        slot->ok = !slot->data.empty() &&
                   stbtt_InitFont(&slot->info, slot->data.data(), stbtt_GetFontOffsetForIndex(slot->data.data(), 0));
        if (!slot->ok) Log::Error(Str("font ", path, " cannot be read; its text is not drawn"));
    }
    return slot->ok ? slot.get() : nullptr;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : image_(std::make_shared<Image2D>()) {
    image_->width = image_->height = size;
    image_->rgba.assign(size_t(size) * size_t(size) * 4, 0);
    // One opaque white texel at the corner, so plain quads could share the atlas.
    for (int i = 0; i < 4; ++i) image_->rgba[size_t(i)] = 255;
    image_->version = 1;
}
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas::FontFile* GlyphAtlas::Font(const std::string& family, FontFace face) {
    if (auto* f = LoadFont(FacePath(family, face))) return f;
    // A missing bold or italic file falls back to the regular one.
    return face == FontFace::Regular ? nullptr : LoadFont(FacePath(family, FontFace::Regular));
}

bool GlyphAtlas::Metrics(const std::string& family, FontFace face, int px, LineMetrics& out) {
    FontFile* f = Font(family, face);
    if (!f) return false;
    int a, d, g;
    stbtt_GetFontVMetrics(&f->info, &a, &d, &g);
    // This scale makes ascent minus descent equal px, before the line gap is added.
    float s = stbtt_ScaleForPixelHeight(&f->info, float(px));
    out = {a * s, d * s, g * s};
    return true;
}

void GlyphAtlas::BeginFrame() {
    if (!full_) return;
    glyphs_.clear();
    // Starts at byte 4 to keep the white corner texel.
    std::fill(image_->rgba.begin() + 4, image_->rgba.end(), 0);
    penX_ = penY_ = 1;
    rowH_ = 0;
    full_ = false;
    ++image_->version;
}

const Glyph* GlyphAtlas::Get(const std::string& family, FontFace face, int px, char32_t cp) {
    // Clamped before the key is built, so 600 and 512 share one entry.
    px = std::clamp(px, 1, 512);
    auto key = std::make_tuple(family, int(face), px, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    FontFile* f = Font(family, face);
    if (!f) return nullptr;
    float scale = stbtt_ScaleForPixelHeight(&f->info, float(px));
    int index = stbtt_FindGlyphIndex(&f->info, int(cp));
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetGlyphHMetrics(&f->info, index, &adv, &lsb);
    stbtt_GetGlyphBitmapBox(&f->info, index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.advance = adv * scale;
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        const int size = image_->width;
        // One texel stays free between glyphs. With size 1024, penX_ 1000 and w 30, 1031 exceeds
        // 1024 and a new row starts.
        if (penX_ + w + 1 > size) {
            penX_ = 1;
            penY_ += rowH_ + 1;
            rowH_ = 0;
        }
        if (penY_ + h + 1 > size) {
            // Full: this frame draws the glyph blank, the next frame starts a fresh atlas.
            full_ = true;
            return &glyphs_.emplace(key, Glyph{{0, 0}, {0, 0}, {0, 0}, {0, 0}, g.advance}).first->second;
        }
        std::vector<unsigned char> bmp(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmap(&f->info, bmp.data(), w, h, w, scale, scale, index);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t o = (size_t(penY_ + y) * size_t(size) + size_t(penX_ + x)) * 4;
                image_->rgba[o] = image_->rgba[o + 1] = image_->rgba[o + 2] = 255;
                image_->rgba[o + 3] = bmp[size_t(y) * size_t(w) + size_t(x)];
            }
        g.uvMin = Vec2(float(penX_) / size, float(penY_) / size);
        g.uvMax = Vec2(float(penX_ + w) / size, float(penY_ + h) / size);
        g.size = Vec2(float(w), float(h));
        // stb's y runs down from the baseline: y0 = -14 becomes a bearing of 14 up.
        g.bearing = Vec2(float(x0), float(-y0));
        penX_ += w + 1;
        rowH_ = std::max(rowH_, h);
        ++image_->version;
    }
    // Map nodes do not move on insertion, so the pointer holds until BeginFrame clears the map.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
