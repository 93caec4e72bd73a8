#pragma once
// The transform of the gameplay camera: the camera manager's brain, else the object tagged "MainCamera".
namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

engine::Transform* MainCameraTransform(engine::World& world);

}  // namespace game
