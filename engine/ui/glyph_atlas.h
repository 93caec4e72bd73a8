#pragma once
// Glyphs rasterised on demand from TrueType fonts into one RGBA atlas (white, coverage in alpha).
// Fonts are named by family ("DejaVuSans") and looked up in the system's DejaVu folder, or given as a
// .ttf path.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/ui_draw_list.h"

namespace engine {

enum class FontFace { Regular, Bold, Italic, BoldItalic };

struct Glyph {
    Vec2 uvMin{0}, uvMax{0};
    Vec2 size{0};     // bitmap size in pixels
    Vec2 bearing{0};  // from the pen on the baseline to the bitmap's top left, y up
    float advance = 0;
};

struct LineMetrics {
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    float height() const { return ascent - descent + lineGap; }
};

class GlyphAtlas {
public:
    static constexpr const char* kDefaultFamily = "DejaVuSans";
    explicit GlyphAtlas(int size = 1024);
    ~GlyphAtlas();

    // Null when neither the face nor the family's regular face can be read.
    const Glyph* Get(const std::string& family, FontFace face, int pixelSize, char32_t codepoint);
    bool Metrics(const std::string& family, FontFace face, int pixelSize, LineMetrics& out);
    const std::shared_ptr<Image2D>& image() const { return image_; }
    // Called once a frame: an atlas that filled up last frame starts over.
    void BeginFrame();

    struct FontFile;

private:
    FontFile* Font(const std::string& family, FontFace face);

    std::shared_ptr<Image2D> image_;
    std::map<std::tuple<std::string, int, int, char32_t>, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    bool full_ = false;
};

}  // namespace engine
