/*
 * Builds the model below this object on waking, unless none is set or root_ already exists.
 */
#include "engine/anim/model_instance.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void ModelInstance::Awake() {
    if (model && !root_) root_ = model->Instantiate(world(), &transform(), gameObject().scene());
}

}  // namespace engine
