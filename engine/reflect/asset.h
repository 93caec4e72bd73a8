#pragma once
#include <string>

namespace engine {

// Base of every shared authored asset: settings objects, controllers, timelines, materials, models...
// Loaded once per path and shared by everything that references it.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

private:
    std::string assetPath_;
};

}  // namespace engine
