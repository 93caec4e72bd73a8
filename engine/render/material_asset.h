#pragma once
// Reads a material file:
//   {"type": "Material", "shader": "Transparent", "color": [1, 1, 1, 0.6], "emission": [0, 0, 0],
//    "floats": {"_Alpha": 0.5}, "colors": {"_RimColor": "#ffcc00"}}
#include <memory>

#include "engine/reflect/read_context.h"
#include "engine/render/material.h"

namespace engine {

std::shared_ptr<Material> LoadMaterial(const reflect::Json& j, reflect::ReadContext& ctx);

}  // namespace engine
