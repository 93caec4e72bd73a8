/*
 * Builds a material from a JSON object, one key at a time. A reported problem does not stop the
 * loop, so even a bad document yields a non-null material, with defaults where fields are missing.
 * Whether the read succeeded has to be judged from the context, not from the returned pointer.
 */
#include "engine/render/material_asset.h"

#include "engine/reflect/field_codec.h"
#include "engine/reflect/registry.h"

namespace engine {

std::shared_ptr<Material> LoadMaterial(const reflect::Json& j, reflect::ReadContext& ctx) {
    auto m = std::make_shared<Material>();
    if (!j.is_object()) {
        ctx.Error("a material is a JSON object, got " + reflect::DescribeJson(j));
        return m;
    }
    for (auto& [key, value] : j.items()) {
        reflect::PathScope scope(ctx, key);
        if (key == "type") continue;
        if (key == "name") {
            std::string n;
            reflect::FieldCodec<std::string>::Read(n, value, ctx);
            m->SetName(n);
        } else if (key == "shader") {
            reflect::FieldCodec<ShaderKind>::Read(m->shader, value, ctx);
        } else if (key == "color" || key == "emission") {
            // The key picks the starting value, which is what gets stored if Read leaves it
            // unchanged. The "colors" object can set the same two properties, and whichever key is
            // visited later wins.
            Color c = key == "color" ? Color::White() : Color::Black();
            reflect::FieldCodec<Color>::Read(c, value, ctx);
            m->SetColor(key == "color" ? "_Color" : "_EmissionColor", c);
        } else if (key == "textureScale") {
            reflect::FieldCodec<Vec2>::Read(m->textureScale, value, ctx);
        } else if (key == "floats" || key == "colors") {
            if (!value.is_object()) {
                ctx.Error("expected an object of named values, got " + reflect::DescribeJson(value));
                continue;
            }
            for (auto& [name, v] : value.items()) {
                reflect::PathScope inner(ctx, name);
                if (key == "floats") {
                    float f = 0;
                    // Only a JSON number is stored. Anything else passes through the codec and its
                    // result is dropped, so the name stays unset and GetFloat returns its
                    // fallback.
                    if (v.is_number()) m->SetFloat(name, v.get<float>());
                    else reflect::FieldCodec<float>::Read(f, v, ctx);
                } else {
                    Color c;
                    reflect::FieldCodec<Color>::Read(c, v, ctx);
                    m->SetColor(name, c);
                }
            }
        } else {
            ctx.Error("unknown material field");
        }
    }
    return m;
}

}  // namespace engine
