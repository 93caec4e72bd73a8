/*
 * Decodes PNG files into RGBA sprites and builds paths in the content folder. The macros must come
 * before the stb include, as they compile its decoder in here with internal linkage.
 */
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/ui/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds, which the size computed for the copy
    // below relies on.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) throw std::runtime_error(path + ": cannot load image (" + stbi_failure_reason() + ")");
    auto img = std::make_shared<Image2D>();
    img->width = w;
    img->height = h;
    img->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    img->version = 1;
    stbi_image_free(px);
    auto s = FromImage(std::move(img));
    s->SetAssetPath(path);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromImage(std::shared_ptr<Image2D> image) {
    auto s = std::make_shared<Sprite>();
    s->image = std::move(image);
    return s;
}

std::string ContentPath(const std::string& relative) {
    const char* root = std::getenv("WK_CONTENT");
    // A variable that is set but empty counts as unset.
    return std::string(root && *root ? root : "content") + "/" + relative;
}

}  // namespace engine
