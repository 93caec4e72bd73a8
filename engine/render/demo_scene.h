#pragma once
// The render demo: a lit low-poly yard with trees, rocks, fences, a keeper, a camp fire, a path line
// and a post-processing look that P switches (Q steps the quality level).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class World;
class GameObject;
class PostProcessVolume;

class RenderDemoSwitch : public Component {
public:
    Ref<PostProcessVolume> volume;
    void Update() override;
    void TogglePostProcessing();
    void NextQuality();
};

// Builds the demo into the world's active scene; returns the root object.
GameObject* BuildRenderDemo(World& world);

}  // namespace engine
