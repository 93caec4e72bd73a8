#pragma once
// Places a model in a scene: the part objects are built below this object when it wakes.
#include <memory>

#include "engine/anim/model.h"
#include "engine/core/component.h"

namespace engine {

class ModelInstance : public Component {
public:
    std::shared_ptr<Model> model;

    void Awake() override;
    GameObject* root() const { return root_; }

private:
    GameObject* root_ = nullptr;
};

}  // namespace engine
