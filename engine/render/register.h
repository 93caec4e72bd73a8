/*
 * Declares the function that registers the rendering types; the forward declaration spares
 * includers the registry header.
 */
#pragma once
namespace engine::reflect {
class Registry;
}
namespace engine {
void RegisterRenderTypes(reflect::Registry& r);
}
