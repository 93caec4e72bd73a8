#include "game/presentation/main_camera_blend_controller.h"

#include "engine/camera/camera_brain.h"
#include "game/presentation/camera_manager.h"

namespace game {

void MainCameraBlendController::setCamera() {
    auto* cm = CameraManager::Instance(world());
    auto* brain = cm ? cm->CameraBrain.get() : nullptr;
    if (!brain) return;
    // Cycling the brain makes it pick the live camera again with the new blend.
    brain->SetEnabled(false);
    brain->defaultBlend = Blend;
    brain->SetEnabled(true);
}

}  // namespace game
