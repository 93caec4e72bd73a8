#pragma once
// A picture for images: an RGBA image loaded from a PNG (or made in code).
#include <memory>
#include <string>

#include "engine/reflect/asset.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Sprite : public Asset {
public:
    std::shared_ptr<Image2D> image;

    int width() const { return image ? image->width : 0; }
    int height() const { return image ? image->height : 0; }
    // Throws std::runtime_error naming the file when it cannot be read or decoded.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    static std::shared_ptr<Sprite> FromImage(std::shared_ptr<Image2D> image);
};

// The content folder: env WK_CONTENT, else ./content.
std::string ContentPath(const std::string& relative);

}  // namespace engine
