#pragma once
// The UI demo: a panel with buttons, a slider, a scroll list, typed text and a tween.
namespace engine {
class World;
class GameObject;
// Builds the demo into the world and returns its canvas.
GameObject* BuildUIDemo(World& world);
}  // namespace engine
