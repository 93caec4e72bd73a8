/*
 * Looks the camera manager up per call and forwards the reset.
 */
#include "game/core/keeper_links.h"

#include "game/presentation/camera_manager.h"

namespace game::Links {

void CameraResetBack(engine::World& w) {
    if (auto* cam = CameraManager::Instance(w)) cam->CameraResetBack();
}

}  // namespace game::Links
