/*
 * Looks up named colours and floats, with defaults for names that were not set, and makes private
 * copies.
 */
#include "engine/render/material.h"

namespace engine {

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    // White leaves a product unchanged and black adds no light, so an unset colour has no effect.
    return name == "_EmissionColor" ? Color::Black() : Color::White();
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : fallback;
}

Color Material::emission() const { return GetColor("_EmissionColor"); }

std::shared_ptr<Material> Material::Clone() const {
    // Both property maps are copied, but mainTexture still points to the same image.
    auto m = std::make_shared<Material>(*this);
    m->name_ = name_ + " (Instance)";
    m->SetAssetPath("");
    return m;
}

}  // namespace engine
