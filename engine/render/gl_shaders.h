#pragma once
// GLSL sources of the renderer (330 core, written so that a 300 es header is all a phone build changes).
namespace engine::shaders {
extern const char* kLitVertex;
extern const char* kLitFragment;
extern const char* kShadowVertex;
extern const char* kShadowFragment;
extern const char* kSkyVertex;
extern const char* kSkyFragment;
extern const char* kSpriteVertex;
extern const char* kSpriteFragment;
extern const char* kPostFragment;
extern const char* kUIVertex;
extern const char* kUIFragment;
}  // namespace engine::shaders
