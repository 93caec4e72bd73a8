#pragma once
// A surface: shader kind, base colour, emission and named float/colour properties ("_Alpha",
// "_EmissionColor"...). Shared as an asset; a renderer can ask for a private copy.
#include <map>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/reflect/asset.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Transparent };

class Material : public Asset {
public:
    ShaderKind shader = ShaderKind::Lit;
    std::shared_ptr<const Image2D> mainTexture;  // optional; lines and particles use it
    Vec2 textureScale{1, 1};

    // "_Color" and "_EmissionColor" are the base and emission colours; "_Alpha" scales opacity.
    void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
    Color GetColor(const std::string& name) const;
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }

    Color color() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    Color emission() const;
    float alpha() const { return GetFloat("_Alpha", 1); }
    bool transparent() const { return shader == ShaderKind::Transparent; }

    // A private copy, named after this one with " (Instance)".
    std::shared_ptr<Material> Clone() const;
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace engine
