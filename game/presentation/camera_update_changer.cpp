/*
 * Hands the authored update method to the scene's camera manager, and does nothing when there is
 * none.
 */
#include "game/presentation/camera_update_changer.h"

#include "game/presentation/camera_manager.h"

namespace game {

void CameraUpdateChanger::ChangeCameraUpdateMode() {
    if (auto* cm = CameraManager::Instance(world())) cm->ChangeCameraUpdateMode(m_UpdateMethod);
}

}  // namespace game
